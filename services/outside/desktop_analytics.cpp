/*
 * Writes each reported event as a JSON line to a local log and, when a collector is set, posts
 * queued events to it in batches. Both report() overloads go through record(), which logs the line
 * and then hands it to enqueue(). The worker thread or flush_now() copies a batch from the front
 * of the queue in send_batch(), and settle_batch() then either removes it and moves the mark on
 * disk, or sets the retry delay. The constructor has to repair the log and load the queue before
 * the worker starts. Methods ending in _locked expect mutex_ to be held, while fail() takes it
 * itself and must be called without it.
 */
#include "services/outside/desktop_analytics.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "runtime/json_text.h"
#include "runtime/number.h"
#include "services/outside/http_post.h"

namespace hp {
namespace {

using std::chrono::milliseconds;

// Only the text is lowered, so the prefix must be given in lower case.
bool starts_with_nocase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Only the web's own schemes: libcurl would otherwise also speak file://, ftp:// and others.
bool is_http_url(const std::string& url) {
  size_t host = 0;
  if (starts_with_nocase(url, "http://")) host = 7;
  if (starts_with_nocase(url, "https://")) host = 8;
  if (host == 0 || host >= url.size() || url[host] == '/') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) ||
           std::iscntrl(static_cast<unsigned char>(c));
  });
}

// Settings that would stall or spin the worker are brought back to the nearest sane value.
void keep_in_range(AnalyticsSettings& s) {
  // The order matters: batch_size is raised first because queue_limit is measured against it, and
  // retry_min_ms before retry_max_ms for the same reason. A batch_size and queue_limit of 0 both
  // become 1.
  s.batch_size = std::max<size_t>(s.batch_size, 1);
  s.queue_limit = std::max(s.queue_limit, s.batch_size);
  s.retry_min_ms = std::max<int64_t>(s.retry_min_ms, 1);
  s.retry_max_ms = std::max(s.retry_max_ms, s.retry_min_ms);
  s.log_max_bytes = std::max<uint64_t>(s.log_max_bytes, 4096);
}

double value_of(const std::function<double()>& source) {
  return source ? source() : 0.0;
}

// The id of a log line, or empty when the line is damaged. The service writes the id first, so
// a whole line of its own is known without parsing it all.
std::string queued_id(const std::string& line) {
  // The quick path checks only the fixed opening, 32 lower-case hex digits, the closing quote and
  // a final brace. Any other line is parsed in full, and one that is not an object with a string
  // "id" gives an empty id.
  static const std::string kStart = R"({"id":")";
  constexpr size_t kIdLength = 32;
  if (line.size() > kStart.size() + kIdLength + 1 && line.compare(0, kStart.size(), kStart) == 0 &&
      line[kStart.size() + kIdLength] == '"' && line.back() == '}') {
    const std::string id = line.substr(kStart.size(), kIdLength);
    if (id.find_first_not_of("0123456789abcdef") == std::string::npos) return id;
  }
  const nlohmann::json event = parse_json(line);
  if (!event.is_object()) return {};
  const auto id = event.find("id");
  if (id == event.end() || !id->is_string()) return {};
  return id->get<std::string>();
}

// Returns only lines that end in a newline. For "a\nb" the result is one line, "a", with torn set,
// because start stops at 2 of 3 characters; "a\n" leaves torn false.
std::vector<std::string> split_lines(const std::string& text, bool& torn) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  torn = start < text.size();
  return lines;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(Storage* storage, AnalyticsContext context,
                                   AnalyticsSettings settings, AnalyticsMessages messages)
    : storage_(storage),
      context_(std::move(context)),
      settings_(std::move(settings)),
      messages_(std::move(messages)) {
  if (!storage_) {
    fail("there is no storage area, so events are not kept");
    return;
  }
  keep_in_range(settings_);
  // The repair may add a byte to the log, so it comes before the size is read into log_bytes_.
  repair_log_tail();
  if (const auto path = storage_->resolve(kLogFile)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    log_bytes_ = ec ? 0 : size;
  }
  if (settings_.collector_url.empty()) {
    storage_->remove(kSentFile);
    return;
  }
  if (!is_http_url(settings_.collector_url)) {
    fail("the collector address \"" + settings_.collector_url +
         "\" is not an http:// or https:// address; events are only logged");
    return;
  }
  retry_delay_ms_ = settings_.retry_min_ms;
  sending_ = true;
  // The queue is filled before the thread exists, so the worker's first look already sees the
  // earlier run's events.
  load_queue();
  if (settings_.background) start_worker();
}

DesktopAnalytics::~DesktopAnalytics() {
  {
    // The flag is set under the mutex so that the worker cannot test it, find it false and then go
    // to sleep after the notification has passed. It is also the cancel flag of a send in
    // progress.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void DesktopAnalytics::report(const std::string& name) {
  record(name, nullptr);
}

void DesktopAnalytics::report(const std::string& name, const std::string& payload_json) {
  record(name, &payload_json);
}

bool DesktopAnalytics::flush_now() {
  if (!sending_) return true;
  // Calls send_batch() directly, so neither batch_due_locked() nor next_attempt_ holds it back. A
  // failed or cancelled batch ends the loop, since it stays queued and would otherwise be tried
  // again without pause.
  for (;;) {
    const SendOutcome outcome =
        send_batch(settings_.connect_timeout_ms, settings_.total_timeout_ms, &stopping_);
    if (outcome == SendOutcome::empty) return true;
    if (outcome != SendOutcome::accepted) return pending() == 0;
  }
}

size_t DesktopAnalytics::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::string DesktopAnalytics::last_error() const {
  std::lock_guard lock(mutex_);
  return last_error_;
}

void DesktopAnalytics::record(const std::string& name, const std::string* payload_json) {
  if (!storage_) return;
  const std::string id = new_id();
  // nlohmann::json keeps object keys sorted, so "id" is written first whatever the order of these
  // assignments. A new key sorting before "id" would send every line through the full parse in
  // queued_id().
  nlohmann::json event = nlohmann::json::object();
  event["id"] = id;
  event["name"] = name;
  // The payload is stored as a string holding JSON text, not as a nested object: {"a":1} is
  // written as "{\"a\":1}".
  event["payload"] = payload_json ? nlohmann::json(*payload_json) : nlohmann::json(nullptr);
  event["time"] = value_of(context_.now);
  event["run"] = value_of(context_.run);
  normalize_numbers(event);
  // The game's texts are not checked for UTF-8; a stray byte must not lose the event.
  const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The extra byte is the newline that ends the line.
  rotate_log_for(line.size() + 1);
  const bool logged = storage_->append_line(kLogFile, line);
  if (logged) log_bytes_ += line.size() + 1;
  // Only the first failure in a row is reported; a successful append clears log_failing_, so a
  // later failure is reported again. The event is queued for sending even when it could not be
  // logged.
  if (!logged && !log_failing_) {
    fail("cannot append to \"" + std::string(kLogFile) + "\" in the storage area");
  }
  log_failing_ = !logged;
  if (sending_) enqueue(id, line);
}

std::string DesktopAnalytics::new_id() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  // Four 32-bit words of eight hex digits each give the 32 digits that queued_id() looks for.
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = random_();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) id += kHex[bits & 0xF];
  }
  return id;
}

// A line torn by a crash would swallow the next appended line; ending it makes it a damaged
// line of its own, which readers skip, and keeps the new events whole.
void DesktopAnalytics::repair_log_tail() {
  const auto path = storage_->resolve(kLogFile);
  if (!path) return;
  std::ifstream in(*path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return;
  in.seekg(-1, std::ios::end);
  char last = '\n';
  if (in.get(last) && last != '\n') storage_->append_line(kLogFile, "");
}

// The rename is atomic: a kill leaves either the full log or the rotated one and a new log.
void DesktopAnalytics::rotate_log_for(size_t bytes) {
  // With a limit of 4096 and 4000 bytes in the log, 96 more still fit and 97 rotate it. An empty
  // log is not rotated, so a single line above the limit is still written. If the rename fails,
  // the log keeps growing and the next event tries again.
  if (log_bytes_ == 0 || log_bytes_ + bytes <= settings_.log_max_bytes) return;
  if (storage_->rename(kLogFile, kRotatedLogFile)) log_bytes_ = 0;
}

void DesktopAnalytics::load_queue() {
  // An earlier run's events have waited long enough already.
  const Clock::time_point due = Clock::now() - milliseconds(settings_.batch_wait_ms);
  std::vector<Queued> logged;
  size_t damaged = 0;
  // The rotated log holds the older events, so it is read first; the queue and the mark both rely
  // on the oldest event being in front.
  for (const char* file : {kRotatedLogFile, kLogFile}) {
    const auto text = storage_->read(file);
    if (!text) continue;
    bool torn = false;
    for (const std::string& line : split_lines(*text, torn)) {
      const std::string id = queued_id(line);
      if (id.empty()) {
        ++damaged;
        continue;
      }
      logged.push_back({id, line, due});
    }
    damaged += torn ? 1 : 0;
  }
  if (damaged > 0 && messages_.debug) {
    messages_.debug("skipped " + std::to_string(damaged) + " damaged line(s) of \"" + kLogFile +
                    "\"");
  }
  std::lock_guard lock(mutex_);
  const auto mark = storage_->read(kSentFile);
  if (!mark) {
    // A collector's first run: what was logged before it was set is not for it.
    mark_through_locked(logged.empty() ? "" : logged.back().id);
    return;
  }
  // A damaged mark, or one whose event is no longer in the logs, sends everything they hold:
  // the collector drops the repeats by id.
  const nlohmann::json doc = parse_json(*mark);
  const nlohmann::json through =
      doc.is_object() ? doc.value("through", nlohmann::json()) : nlohmann::json();
  // With a, b and c logged and a mark at b, only c is queued; with a mark at c, nothing is.
  auto first = logged.begin();
  if (through.is_string()) {
    const auto at = std::find_if(logged.begin(), logged.end(),
                                 [&](const Queued& q) { return q.id == through; });
    if (at != logged.end()) first = at + 1;
  }
  queue_.assign(first, logged.end());
  if (queue_.size() > settings_.queue_limit) trim_queue_locked();
}

void DesktopAnalytics::enqueue(const std::string& id, const std::string& line) {
  // The message is carried out of the locked block because fail() locks mutex_ again, which would
  // deadlock on a std::mutex.
  std::string problem;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({id, line, Clock::now()});
    if (queue_.size() > settings_.queue_limit) {
      const size_t before = queue_.size();
      trim_queue_locked();
      problem = "the queue is full; dropped the " + std::to_string(before - queue_.size()) +
                " oldest events";
    }
  }
  wake_.notify_one();
  if (!problem.empty()) fail(problem);
}

// Drops a tenth more than needed, so a collector that stays down costs one rewrite of the mark
// per tenth of the limit, not one per event.
void DesktopAnalytics::trim_queue_locked() {
  // With a limit of 10000, event 10001 cuts the queue to 9000, dropping 1001. Below a limit of 10
  // the division gives 0 and just the excess goes.
  const size_t keep = settings_.queue_limit - settings_.queue_limit / 10;
  std::string last;
  while (queue_.size() > keep) {
    last = queue_.front().id;
    queue_.pop_front();
  }
  // Moving the mark over the dropped events keeps a later run from loading them from the log
  // again.
  if (!last.empty()) mark_through_locked(last);
}

// An empty id is saved as null, which load_queue() takes as nothing delivered yet. The error goes
// straight into last_error_ because the caller already holds the mutex.
bool DesktopAnalytics::mark_through_locked(const std::string& id) {
  const nlohmann::json mark = {{"through", id.empty() ? nlohmann::json() : nlohmann::json(id)}};
  std::string error;
  if (storage_->write_atomic(kSentFile, mark.dump(), &error)) return true;
  last_error_ = "cannot save what was delivered: " + error;
  return false;
}

void DesktopAnalytics::start_worker() {
  try {
    worker_ = std::thread(&DesktopAnalytics::worker_loop, this);
  } catch (const std::system_error& e) {
    fail(std::string("cannot start the sending thread (") + e.what() + "); events stay queued");
  }
}

void DesktopAnalytics::worker_loop() {
  try {
    std::unique_lock lock(mutex_);
    // The waits need no predicate: after any wake-up, spurious or not, the loop checks the stop
    // flag and the queue again. The lock is released while sending so that report() is not held up
    // by the network.
    while (!stopping_) {
      if (batch_due_locked(Clock::now())) {
        lock.unlock();
        send_batch(settings_.connect_timeout_ms, settings_.total_timeout_ms, &stopping_);
        lock.lock();
      } else if (queue_.empty()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, next_wake_locked());
      }
    }
    // A next_attempt_ still in the future means the last send failed, so the exit does not spend
    // time on another. A cancelled send leaves next_attempt_ alone and still gets this last try.
    const bool last_try = !queue_.empty() && Clock::now() >= next_attempt_;
    lock.unlock();
    if (last_try) {
      const int64_t timeout = settings_.final_timeout_ms;
      // No cancel flag is passed, since stopping_ is already true here. The connect timeout is cut
      // to fit the total: with the defaults, 5000 becomes 1500.
      send_batch(std::min(settings_.connect_timeout_ms, timeout), timeout, nullptr);
    }
  } catch (const std::exception& e) {
    std::lock_guard lock(mutex_);
    last_error_ = std::string("the sending thread stopped: ") + e.what();
  }
}

bool DesktopAnalytics::batch_due_locked(Clock::time_point now) const {
  if (queue_.empty() || now < next_attempt_) return false;
  return queue_.size() >= settings_.batch_size ||
         now - queue_.front().since >= milliseconds(settings_.batch_wait_ms);
}

// The queue must not be empty, as front() is read. If the oldest event is ready at 40 s but the
// next attempt is allowed at 45 s, the wake-up is at 45 s.
DesktopAnalytics::Clock::time_point DesktopAnalytics::next_wake_locked() const {
  const Clock::time_point ready =
      queue_.size() >= settings_.batch_size
          ? next_attempt_
          : queue_.front().since + milliseconds(settings_.batch_wait_ms);
  return std::max(ready, next_attempt_);
}

DesktopAnalytics::SendOutcome DesktopAnalytics::send_batch(int64_t connect_ms, int64_t total_ms,
                                                           const std::atomic<bool>* cancel) {
  // Held through the whole exchange, so the worker and flush_now() cannot post the same events
  // side by side. mutex_ is held only while the batch is copied, and the events stay in the queue
  // until settle_batch() sees a 2xx status.
  std::lock_guard send_lock(send_mutex_);
  std::vector<std::string> ids;
  std::string body = "[";
  {
    std::lock_guard lock(mutex_);
    const size_t count = std::min(settings_.batch_size, queue_.size());
    for (size_t i = 0; i < count; ++i) {
      ids.push_back(queue_[i].id);
      body += (i ? "," : "") + queue_[i].line;
    }
  }
  if (ids.empty()) return SendOutcome::empty;
  body += "]";
  const HttpPostResult result =
      http_post_json(settings_.collector_url, body, {connect_ms, total_ms, cancel});
  if (result.cancelled) return SendOutcome::cancelled;
  settle_batch(ids, result.status, result.error);
  return result.accepted() ? SendOutcome::accepted : SendOutcome::failed;
}

void DesktopAnalytics::settle_batch(const std::vector<std::string>& ids, long status,
                                    const std::string& error) {
  std::lock_guard lock(mutex_);
  if (status >= 200 && status < 300) {
    // By id, not by position: a full queue may have dropped some of them meanwhile. A batch is
    // always the front of the queue, so the mark moves to its newest event still there.
    const std::unordered_set<std::string> sent(ids.begin(), ids.end());
    // If events 1 to 5 of a batch of 20 were dropped during the send, 6 to 20 are popped here and
    // the mark moves to 20. If all were dropped, last stays empty and the mark stays where the
    // trim put it.
    std::string last;
    while (!queue_.empty() && sent.count(queue_.front().id) > 0) {
      last = queue_.front().id;
      queue_.pop_front();
    }
    std::erase_if(queue_, [&](const Queued& q) { return sent.count(q.id) > 0; });
    if (!last.empty()) mark_through_locked(last);
    retry_delay_ms_ = settings_.retry_min_ms;
    next_attempt_ = {};
    return;
  }
  last_error_ = status != 0 ? "the collector answered HTTP " + std::to_string(status)
                            : "cannot reach the collector: " + error;
  // The current delay is used before it is doubled: by default 1, 2, 4, 8, 16 and 32 seconds, then
  // 60.
  next_attempt_ = Clock::now() + milliseconds(retry_delay_ms_);
  retry_delay_ms_ = std::min(retry_delay_ms_ * 2, settings_.retry_max_ms);
}

void DesktopAnalytics::fail(const std::string& message) {
  {
    std::lock_guard lock(mutex_);
    last_error_ = message;
  }
  // Called after the lock is released, so the callback may itself call last_error() or pending().
  if (messages_.error) messages_.error(message);
}

}  // namespace hp
