/*
 * Performs one blocking GET through libcurl, loaded on demand, and gathers the body in memory. The
 * callbacks share a Transfer with http_get(): one appends the body and enforces the size limit,
 * the other polls the cancel flag. Afterwards http_get() turns libcurl's code and the Transfer's
 * flag into a status with a body, or an error text.
 */
#include "services/outside/http_get.h"

#include "services/outside/curl_library.h"

#include <memory>

namespace hp {
namespace {

struct Transfer {
  const HttpGetOptions* options;
  std::string body;
  bool too_big = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // A body of exactly the limit passes; the block that would cross it is dropped whole.
  if (transfer->body.size() + n > transfer->options->max_body_bytes) {
    transfer->too_big = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  transfer->body.append(data, n);
  return n;
}

// libcurl calls this often even while it waits for a connection, so a cancel is seen soon.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<Transfer*>(user)->options->cancel;
  // A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which http_get()
  // reports as cancelled.
  return cancel && cancel->load() ? 1 : 0;
}

// Only made once libcurl is loaded, so the deleter finds it.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};

void configure(const CurlApi& api, CURL* curl, const std::string& url, Transfer& transfer) {
  const HttpGetOptions& o = *transfer.options;
  api.easy_setopt(curl, CURLOPT_URL, url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Signals would reach other threads of the game; timeouts work without them.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connect_timeout_ms);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.total_timeout_ms);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  // libcurl keeps this bare pointer, so the Transfer must stay in place until easy_perform() has
  // returned.
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this line on_progress() would never run and a
  // cancel would go unseen.
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

}  // namespace

HttpGetResult http_get(const std::string& url, const HttpGetOptions& options) {
  HttpGetResult result;
  std::string unavailable;
  const CurlApi* loaded = curl_api(unavailable);
  if (!loaded) {
    result.error = url + ": " + unavailable;
    return result;
  }
  const CurlApi& api = *loaded;
  std::unique_ptr<CURL, EasyDeleter> curl(api.easy_init());
  if (!curl) {
    result.error = "could not start a transfer for " + url;
    return result;
  }
  Transfer transfer{&options, {}, false};
  configure(api, curl.get(), url, transfer);
  char detail[CURL_ERROR_SIZE] = {};
  api.easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = api.easy_perform(curl.get());
  // A 404 also arrives here, because libcurl is not told to treat such answers as failures: the
  // body is kept, `error` stays empty and ok() is false through the status.
  if (code == CURLE_OK) {
    api.easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.body = std::move(transfer.body);
    return result;
  }
  result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
  // libcurl itself would report just a write error here, so the flag supplies the real reason.
  if (transfer.too_big) {
    result.error =
        url + ": the answer is larger than " + std::to_string(options.max_body_bytes) + " bytes";
  } else {
    // libcurl may leave the buffer untouched, hence the fallback to the general text for the code.
    result.error = url + ": " + (detail[0] ? detail : api.easy_strerror(code));
  }
  return result;
}

}  // namespace hp
