#pragma once
// One HTTP(S) GET with libcurl, for the outside services that fetch a document. Only http and
// https are spoken, redirects included; the answer's body is capped so a wrong address cannot
// fill the memory. A transfer can be abandoned from another thread through `cancel`, which
// is how a service's destructor stops its worker without waiting out the timeouts.
#include <atomic>
#include <string>

namespace hp {

struct HttpGetOptions {
  long connect_timeout_ms = 5000;
  long total_timeout_ms = 15000;
  size_t max_body_bytes = 4 * 1024 * 1024;
  // Set by another thread to abandon the transfer; may be null.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpGetResult {
  // The answer's status code; 0 when no answer came (the error then says why).
  long status = 0;
  std::string body;
  // Empty when an answer came, whatever its status.
  std::string error;
  bool cancelled = false;

  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

HttpGetResult http_get(const std::string& url, const HttpGetOptions& options = {});

}  // namespace hp
