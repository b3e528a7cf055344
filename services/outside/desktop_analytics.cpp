#include "services/outside/desktop_analytics.h"

#include <algorithm>
#include <cctype>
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
  s.batch_size = std::max<size_t>(s.batch_size, 1);
  s.queue_limit = std::max(s.queue_limit, s.batch_size);
  s.retry_min_ms = std::max<int64_t>(s.retry_min_ms, 1);
  s.retry_max_ms = std::max(s.retry_max_ms, s.retry_min_ms);
}

double value_of(const std::function<double()>& source) {
  return source ? source() : 0.0;
}

// The id of a queue line, or empty when the line is damaged.
std::string queued_id(const std::string& line) {
  const nlohmann::json event = parse_json(line);
  if (!event.is_object()) return {};
  const auto id = event.find("id");
  if (id == event.end() || !id->is_string()) return {};
  return id->get<std::string>();
}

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
  repair_log_tail();
  if (settings_.collector_url.empty()) return;
  if (!is_http_url(settings_.collector_url)) {
    fail("the collector address \"" + settings_.collector_url +
         "\" is not an http:// or https:// address; events are only logged");
    return;
  }
  keep_in_range(settings_);
  retry_delay_ms_ = settings_.retry_min_ms;
  sending_ = true;
  load_queue();
  if (settings_.background) start_worker();
}

DesktopAnalytics::~DesktopAnalytics() {
  {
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
  nlohmann::json event = nlohmann::json::object();
  event["id"] = id;
  event["name"] = name;
  event["payload"] = payload_json ? nlohmann::json(*payload_json) : nlohmann::json(nullptr);
  event["time"] = value_of(context_.now);
  event["run"] = value_of(context_.run);
  normalize_numbers(event);
  // The game's texts are not checked for UTF-8; a stray byte must not lose the event.
  const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const bool logged = storage_->append_line(kLogFile, line);
  if (!logged && !log_failing_) {
    fail("cannot append to \"" + std::string(kLogFile) + "\" in the storage area");
  }
  log_failing_ = !logged;
  if (sending_) enqueue(id, line);
}

std::string DesktopAnalytics::new_id() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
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

void DesktopAnalytics::load_queue() {
  const auto text = storage_->read(kQueueFile);
  if (!text) return;
  bool torn = false;
  const std::vector<std::string> lines = split_lines(*text, torn);
  // An earlier run's events have waited long enough already.
  const Clock::time_point due = Clock::now() - milliseconds(settings_.batch_wait_ms);
  size_t damaged = torn ? 1 : 0;
  std::lock_guard lock(mutex_);
  for (const std::string& line : lines) {
    const std::string id = queued_id(line);
    if (id.empty()) {
      ++damaged;
      continue;
    }
    queue_.push_back({id, line, due});
  }
  if (damaged == 0) return;
  if (messages_.debug) {
    messages_.debug("skipped " + std::to_string(damaged) + " damaged line(s) of \"" + kQueueFile +
                    "\"");
  }
  rewrite_queue_locked();
}

void DesktopAnalytics::enqueue(const std::string& id, const std::string& line) {
  std::string problem;
  {
    std::lock_guard lock(mutex_);
    // Still sent when the disk refuses the line; only a restart before delivery loses it.
    if (!storage_->append_line(kQueueFile, line)) {
      problem = "cannot append to \"" + std::string(kQueueFile) + "\"";
    }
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

// Drops a tenth more than needed, so a collector that stays down costs one rewrite per tenth of
// the limit, not one per event.
void DesktopAnalytics::trim_queue_locked() {
  const size_t keep = settings_.queue_limit - settings_.queue_limit / 10;
  while (queue_.size() > keep) queue_.pop_front();
  rewrite_queue_locked();
}

bool DesktopAnalytics::rewrite_queue_locked() {
  std::string text;
  for (const Queued& q : queue_) text += q.line + "\n";
  std::string error;
  if (storage_->write_atomic(kQueueFile, text, &error)) return true;
  last_error_ = "cannot rewrite the queue: " + error;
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
    const bool last_try = !queue_.empty() && Clock::now() >= next_attempt_;
    lock.unlock();
    if (last_try) {
      const int64_t timeout = settings_.final_timeout_ms;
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

DesktopAnalytics::Clock::time_point DesktopAnalytics::next_wake_locked() const {
  const Clock::time_point ready =
      queue_.size() >= settings_.batch_size
          ? next_attempt_
          : queue_.front().since + milliseconds(settings_.batch_wait_ms);
  return std::max(ready, next_attempt_);
}

DesktopAnalytics::SendOutcome DesktopAnalytics::send_batch(int64_t connect_ms, int64_t total_ms,
                                                           const std::atomic<bool>* cancel) {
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
    // By id, not by position: a full queue may have dropped some of them meanwhile.
    const std::unordered_set<std::string> sent(ids.begin(), ids.end());
    std::erase_if(queue_, [&](const Queued& q) { return sent.count(q.id) > 0; });
    rewrite_queue_locked();
    retry_delay_ms_ = settings_.retry_min_ms;
    next_attempt_ = {};
    return;
  }
  last_error_ = status != 0 ? "the collector answered HTTP " + std::to_string(status)
                            : "cannot reach the collector: " + error;
  next_attempt_ = Clock::now() + milliseconds(retry_delay_ms_);
  retry_delay_ms_ = std::min(retry_delay_ms_ * 2, settings_.retry_max_ms);
}

void DesktopAnalytics::fail(const std::string& message) {
  {
    std::lock_guard lock(mutex_);
    last_error_ = message;
  }
  if (messages_.error) messages_.error(message);
}

}  // namespace hp
