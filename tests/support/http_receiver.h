#pragma once
// A small HTTP/1.1 collector on 127.0.0.1 for tests of the outside services: one thread, one
// request per connection. It keeps every request it reads and, from bodies that are JSON arrays
// of events, the events' ids.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace hp::test {

class HttpReceiver {
 public:
  enum class Answer {
    ok,            // 200; the events are kept
    server_error,  // 500; nothing is kept
    drop,          // the events are kept, then the connection closes unanswered (a lost answer)
    stall,         // no answer at all until the receiver ends; nothing is kept
  };
  struct Request {
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
    int status = 0;  // the answer given; 0 for none
  };

  // Listens on `port`, or on a free one for 0; see listening().
  explicit HttpReceiver(uint16_t port = 0);
  ~HttpReceiver();
  HttpReceiver(const HttpReceiver&) = delete;
  HttpReceiver& operator=(const HttpReceiver&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  uint16_t port() const { return port_; }
  std::string url() const;

  void set_answer(Answer answer);
  // A collector that drops events whose id it has kept before (counted in repeats_dropped()).
  void set_drop_repeated_ids(bool drop);

  std::vector<Request> requests() const;
  // The ids of the kept events, in arrival order.
  std::vector<std::string> kept_ids() const;
  size_t repeats_dropped() const;

 private:
  void serve();
  void handle(int client);
  int answer_request(Request& request);
  void keep_events(const std::string& body);

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  mutable std::mutex mutex_;
  Answer answer_ = Answer::ok;
  bool drop_repeats_ = false;
  std::vector<Request> requests_;
  std::vector<std::string> kept_;
  std::unordered_set<std::string> seen_;
  size_t repeats_ = 0;
  std::vector<int> stalled_;  // connections held open unanswered
};

}  // namespace hp::test
