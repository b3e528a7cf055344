/*
 * Loads libcurl at run time and hands out a table of its functions. The first curl_api() call
 * opens the library, looks up each function and runs the global set-up; later calls get the same
 * result, success or failure. curl() goes through the same call, while curl_loaded() only reads a
 * flag and so never causes a load.
 */
#include "services/outside/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace hp {
namespace {

struct Loaded {
  CurlApi api{};
  std::string error;
  bool ok = false;
};

// Atomic, since any thread may ask while another is still loading.
std::atomic<bool> g_loaded{false};

// Keeps only the first missing name: if curl_multi_poll and curl_slist_append are both absent, the
// error names curl_multi_poll.
template <class F>
bool bind(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && error.empty()) error = std::string("libcurl has no ") + name;
  return out != nullptr;
}

Loaded load() {
  Loaded l;
  // The library stays loaded for the rest of the run: transfers may still run on other threads
  // while the program ends.
  void* lib = nullptr;
  // Tried in order until one opens. RTLD_NOW resolves the library's own symbols here, so a broken
  // one fails now and not in the middle of a transfer.
  for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
    if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) {
    // dlerror() describes the latest failure, so the message is about the last name tried.
    l.error = std::string("cannot load libcurl: ") + dlerror();
    return l;
  }
  CurlApi& a = l.api;
  // Kept out of CurlApi because only this function calls it.
  CURLcode (*global_init)(long) = nullptr;
  bool ok = bind(lib, "curl_global_init", global_init, l.error);
  // &= does not short-circuit, so every lookup runs even after one has failed.
  ok &= bind(lib, "curl_easy_init", a.easy_init, l.error);
  ok &= bind(lib, "curl_easy_cleanup", a.easy_cleanup, l.error);
  ok &= bind(lib, "curl_easy_setopt", a.easy_setopt, l.error);
  ok &= bind(lib, "curl_easy_perform", a.easy_perform, l.error);
  ok &= bind(lib, "curl_easy_getinfo", a.easy_getinfo, l.error);
  ok &= bind(lib, "curl_easy_strerror", a.easy_strerror, l.error);
  ok &= bind(lib, "curl_multi_init", a.multi_init, l.error);
  ok &= bind(lib, "curl_multi_cleanup", a.multi_cleanup, l.error);
  ok &= bind(lib, "curl_multi_add_handle", a.multi_add_handle, l.error);
  ok &= bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, l.error);
  ok &= bind(lib, "curl_multi_perform", a.multi_perform, l.error);
  ok &= bind(lib, "curl_multi_poll", a.multi_poll, l.error);
  ok &= bind(lib, "curl_multi_info_read", a.multi_info_read, l.error);
  ok &= bind(lib, "curl_slist_append", a.slist_append, l.error);
  ok &= bind(lib, "curl_slist_free_all", a.slist_free_all, l.error);
  if (!ok) return l;
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = "libcurl could not start";
    return l;
  }
  l.ok = true;
  g_loaded = true;
  return l;
}

}  // namespace

const CurlApi* curl_api(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  // Threads arriving during the load wait here. A failed load is not tried again in this run.
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.api;
}

const CurlApi& curl() {
  std::string unused;
  // After a failed load curl_api() returns null, hence the need for an earlier success.
  return *curl_api(unused);
}

bool curl_loaded() {
  return g_loaded;
}

}  // namespace hp
