#include "services/outside/http_get.h"

#include <curl/curl.h>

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
  return cancel && cancel->load() ? 1 : 0;
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

void configure(CURL* curl, const std::string& url, Transfer& transfer) {
  const HttpGetOptions& o = *transfer.options;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Signals would reach other threads of the game; timeouts work without them.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.total_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

}  // namespace

HttpGetResult http_get(const std::string& url, const HttpGetOptions& options) {
  HttpGetResult result;
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "could not start a transfer for " + url;
    return result;
  }
  Transfer transfer{&options, {}, false};
  configure(curl.get(), url, transfer);
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(curl.get());
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.body = std::move(transfer.body);
    return result;
  }
  result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
  if (transfer.too_big) {
    result.error =
        url + ": the answer is larger than " + std::to_string(options.max_body_bytes) + " bytes";
  } else {
    result.error = url + ": " + (detail[0] ? detail : curl_easy_strerror(code));
  }
  return result;
}

}  // namespace hp
