#pragma once
// One HTTP(S) POST of a JSON body with libcurl, for the outside services' worker threads. It
// blocks the calling thread until an answer, a failure, a timeout or a cancel, so it is never
// called on the frame thread. Only http:// and https:// addresses are followed; redirects are
// not, and the answer's body is discarded (nothing may reach standard output, which the
// automation interface owns).
#include <atomic>
#include <string>

namespace hp {

struct HttpPostOptions {
  long connect_timeout_ms = 5000;
  long total_timeout_ms = 15000;
  // When it becomes true the transfer is abandoned within about 50 ms (shutting down).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpPostResult {
  long status = 0;         // the answer's HTTP status; 0 when no answer came
  bool cancelled = false;  // abandoned through HttpPostOptions::cancel
  std::string error;       // why no answer came; empty when one did

  bool accepted() const { return status >= 200 && status < 300; }
};

HttpPostResult http_post_json(const std::string& url, const std::string& body,
                              const HttpPostOptions& options = {});

}  // namespace hp
