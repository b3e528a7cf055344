/*
 * Sends one JSON body as an HTTP POST and blocks the calling thread until the transfer ends. After
 * curl_api has succeeded, http_post_json sets up an easy handle and hands it to a multi handle,
 * which run_transfer drives in short turns so that the caller's cancel flag is looked at between
 * them. The outcome lands in HttpPostResult as a status, an error text or a cancel.
 */
#include "services/outside/http_post.h"

#include "services/outside/curl_library.h"

#include <memory>

namespace hp {
namespace {

// How often a running transfer looks at its cancel flag.
constexpr int kPollMs = 50;

// Only made once libcurl is loaded, so the deleters find it.
struct EasyDeleter {
  void operator()(CURL* c) const { curl().easy_cleanup(c); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl().multi_cleanup(m); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl().slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// libcurl takes a returned count below size * count as a write error and ends the transfer, so the
// whole piece is reported as consumed.
size_t discard_body(char*, size_t size, size_t count, void*) {
  return size * count;
}

List json_headers() {
  curl_slist* list = curl().slist_append(nullptr, "Content-Type: application/json");
  // Without this, libcurl waits for a "100 Continue" before sending a large body.
  if (list) list = curl().slist_append(list, "Expect:");
  return List(list);
}

// libcurl keeps pointers to the body, the header list and the error buffer rather than copies, so
// the caller must keep all three alive and unchanged until the transfer is over.
void set_options(CURL* easy, const std::string& url, const std::string& body, curl_slist* headers,
                 const HttpPostOptions& options, char* error_buffer) {
  curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl().easy_setopt(easy, CURLOPT_POST, 1L);
  curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl().easy_setopt(easy, CURLOPT_USERAGENT, "huepals");
  curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
  curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
  curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard_body);
  curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
}

bool cancelled(const HttpPostOptions& options) {
  return options.cancel && options.cancel->load();
}

// Runs the transfer to its end; the transfer's own code, or nothing when it was cancelled.
bool run_transfer(CURLM* multi, const HttpPostOptions& options, CURLcode& code) {
  int running = 1;
  while (running > 0) {
    // Tested before the first multi_perform too, so a flag that is already set ends the call
    // before anything is sent.
    if (cancelled(options)) return false;
    if (curl().multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      return true;
    }
    if (running > 0) curl().multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  // Stands as the result when no DONE message turns up, so a transfer without a verdict is not
  // taken for a success.
  code = CURLE_FAILED_INIT;
  int left = 0;
  while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE) code = msg->data.result;
  }
  return true;
}

}  // namespace

HttpPostResult http_post_json(const std::string& url, const std::string& body,
                              const HttpPostOptions& options) {
  HttpPostResult result;
  if (!curl_api(result.error)) return result;
  Easy easy(curl().easy_init());
  Multi multi(curl().multi_init());
  List headers = json_headers();
  if (!easy || !multi || !headers) {
    result.error = "cannot start an HTTP transfer";
    return result;
  }
  char error_buffer[CURL_ERROR_SIZE] = {};
  set_options(easy.get(), url, body, headers.get(), options, error_buffer);
  curl().multi_add_handle(multi.get(), easy.get());
  CURLcode code = CURLE_OK;
  const bool finished = run_transfer(multi.get(), options, code);
  curl().multi_remove_handle(multi.get(), easy.get());
  if (!finished) {
    result.cancelled = true;
    result.error = "cancelled";
  } else if (code != CURLE_OK) {
    // The buffer stays empty for some failures; the general text for the code then stands in.
    result.error = error_buffer[0] ? error_buffer : curl().easy_strerror(code);
  } else {
    // An answer such as 404 or 500 also ends up here with an empty error; accepted() tells it from
    // a 2xx.
    curl().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
  }
  return result;
}

}  // namespace hp
