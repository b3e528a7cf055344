#pragma once
// The desktop analytics service. Every event becomes one JSON line of the log
// "analytics/events.jsonl" in the private storage area, appended once and synced before
// report() returns:
//   {"id":"<32 hex digits>","name":"...","payload":"<the payload's JSON text>"|null,
//    "time":<the game's date-time>,"run":<the launch number>}
// The id is 128 random bits drawn for that event alone, so a collector can drop repeats; no
// device, advertising or personal identifier is ever written or sent. A log that would grow
// past log_max_bytes becomes "analytics/events.1.jsonl" (replacing the one before) and a new
// log begins, so the two together stay near twice that size.
//
// With a collector address (http:// or https://) the log is also the queue: the file
// "analytics/sent.json" ({"through":"<id>"}) names the event up to which every event of the
// log has been delivered (or dropped as too old), and the events after it are sent by one
// worker thread as JSON arrays of up to batch_size events. A batch goes when it is full or its
// oldest event has waited batch_wait_ms; an earlier run's events go at once. A 2xx answer moves
// "through" past the batch (an atomic rewrite); anything else keeps it and retries after a
// delay that doubles from retry_min_ms up to retry_max_ms. As an event is written in one place
// only, a run killed at any moment loses nothing it wrote. Delivery is at least once: an answer
// lost on the way, or a kill between the answer and the rewrite, sends those events again
// with the same ids. Events still waiting in a rotated log that is replaced are sent by the
// run that holds them, not by a later one. The first run with a collector sends only its own
// events, and a run without one forgets the mark, so a collector never receives events that
// were logged while none was set.
//
// Threads: report() and flush_now() belong to one thread (the frame thread); report() never
// waits on the network, only on the disk and briefly on the queue's lock. The worker touches
// nothing but the queue, the mark and its own state, and calls back into nothing; its failures
// are kept in last_error(). The messages callbacks run only on the constructing and reporting
// thread. Messages do not name the service; whoever shows them adds that.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/storage.h"
#include "core/analytics_service.h"

namespace hp {

// What every event carries besides its name and payload.
struct AnalyticsContext {
  std::function<double()> now;  // the game's date-time
  std::function<double()> run;  // the launch number
};

struct AnalyticsSettings {
  std::string collector_url;  // empty: events are only logged
  size_t batch_size = 20;
  int64_t retry_min_ms = 1000;
  int64_t retry_max_ms = 60000;
  // The longest a batch that is not full waits before it is sent.
  int64_t batch_wait_ms = 30000;
  // Beyond this many queued events (a collector down for a long time) the oldest are dropped.
  size_t queue_limit = 10000;
  // The size at which the log is rotated (at least 4096 bytes).
  uint64_t log_max_bytes = 2000000;
  int64_t connect_timeout_ms = 5000;
  int64_t total_timeout_ms = 15000;
  // The one last send when the service ends, so the game's exit never waits long on it.
  int64_t final_timeout_ms = 1500;
  // False: no worker thread; events are sent only by flush_now() (deterministic tests).
  bool background = true;
};

struct AnalyticsMessages {
  std::function<void(const std::string&)> error;  // a setting refused, the log not writable
  std::function<void(const std::string&)> debug;  // damaged lines skipped in the queue
};

class DesktopAnalytics : public AnalyticsService {
 public:
  static constexpr const char* kLogFile = "analytics/events.jsonl";
  static constexpr const char* kRotatedLogFile = "analytics/events.1.jsonl";
  static constexpr const char* kSentFile = "analytics/sent.json";

  // Reads the events an earlier run left unsent and starts sending them when a collector is set.
  DesktopAnalytics(Storage* storage, AnalyticsContext context, AnalyticsSettings settings,
                   AnalyticsMessages messages = {});
  // Stops the worker: a send in progress is abandoned, then one last short send is tried
  // unless the collector was failing.
  ~DesktopAnalytics() override;
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

  void init() override {}
  void report(const std::string& name) override;
  void report(const std::string& name, const std::string& payload_json) override;

  // Sends every queued event now, batch by batch, on the calling thread, ignoring the retry
  // delay. True when the queue is empty afterwards.
  bool flush_now();
  size_t pending() const;
  // The latest problem (kept after a recovery): a refused setting, a failed write or send.
  std::string last_error() const;
  bool sending() const { return sending_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Queued {
    std::string id;
    std::string line;
    Clock::time_point since;
  };
  enum class SendOutcome { empty, accepted, failed, cancelled };

  void record(const std::string& name, const std::string* payload_json);
  std::string new_id();
  void repair_log_tail();
  void rotate_log_for(size_t bytes);
  void load_queue();
  void enqueue(const std::string& id, const std::string& line);
  void trim_queue_locked();
  // Moves the mark past the events just delivered or dropped and saves it.
  bool mark_through_locked(const std::string& id);
  void start_worker();
  void worker_loop();
  bool batch_due_locked(Clock::time_point now) const;
  Clock::time_point next_wake_locked() const;
  SendOutcome send_batch(int64_t connect_ms, int64_t total_ms, const std::atomic<bool>* cancel);
  void settle_batch(const std::vector<std::string>& ids, long status, const std::string& error);
  void fail(const std::string& message);

  Storage* storage_;
  AnalyticsContext context_;
  AnalyticsSettings settings_;
  AnalyticsMessages messages_;
  bool sending_ = false;
  bool log_failing_ = false;
  uint64_t log_bytes_ = 0;  // the log's size, kept by the frame thread
  std::random_device random_;

  // Guards the queue, the mark on disk, the retry state and last_error_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Queued> queue_;
  Clock::time_point next_attempt_{};
  int64_t retry_delay_ms_ = 0;
  std::string last_error_;

  std::mutex send_mutex_;  // one batch on the way at a time; taken before mutex_
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace hp
