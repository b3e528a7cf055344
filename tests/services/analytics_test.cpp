// The desktop analytics service against a local collector: the log that is also the queue, the
// mark of what was delivered, batches, retries, restarts, rotation and damaged files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/storage.h"
#include "services/outside/desktop_analytics.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/http_receiver.h"

namespace hp {
namespace {

using test::HttpReceiver;
using testing_support::ScratchDir;
using json = nlohmann::json;
namespace fs = std::filesystem;

// Delivery happens on another thread; waits for it, but never forever.
template <class Done>
bool wait_until(Done done) {
  // The steady clock keeps the ten-second limit right when the system time is changed. The
  // predicate is asked before the clock, so a condition already true succeeds without a sleep.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::string> ids_in(const std::string& body) {
  std::vector<std::string> ids;
  for (const json& event : json::parse(body)) ids.push_back(event.at("id").get<std::string>());
  return ids;
}

// 128 bits as lower-case hex digits.
bool is_random_id(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Sending only when the test says so.
AnalyticsSettings by_hand(const std::string& url) {
  AnalyticsSettings s;
  s.collector_url = url;
  // With no background sending, the queue moves only when a test calls flush_now(), so pending()
  // and mark() can be checked between steps. The short retry times also keep in_background(),
  // which builds on these settings, from waiting long after a failure.
  s.background = false;
  s.retry_min_ms = 5;
  s.retry_max_ms = 40;
  return s;
}

AnalyticsSettings in_background(const std::string& url, size_t batch_size) {
  AnalyticsSettings s = by_hand(url);
  s.background = true;
  s.batch_size = batch_size;
  // With no wait for a batch to fill, a remainder smaller than batch_size goes out too; seven
  // events in batches of three could otherwise leave one waiting.
  s.batch_wait_ms = 0;
  return s;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  // storage_ is built from dir_, which must therefore stay declared before it: members are
  // constructed in the order of declaration and destroyed in reverse.
  AnalyticsTest() : storage_(dir_.path()) {
    std::string error;
    EXPECT_TRUE(storage_.open(error)) << error;
  }

  std::unique_ptr<DesktopAnalytics> make(const AnalyticsSettings& settings) {
    // The callbacks read now_ and run_ when called, so a test can move the clock between two
    // reports. They hold this, so a service must be gone before the fixture is.
    AnalyticsContext context{[this] { return now_; }, [this] { return run_; }};
    AnalyticsMessages messages{[this](const std::string& m) { errors_.push_back(m); },
                               [this](const std::string& m) { debug_.push_back(m); }};
    return std::make_unique<DesktopAnalytics>(&storage_, context, settings, messages);
  }

  std::vector<std::string> lines_of(const std::string& rel) const {
    std::ifstream in(dir_.path() / rel);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::vector<json> log() const {
    std::vector<json> events;
    for (const std::string& line : lines_of(DesktopAnalytics::kLogFile)) {
      // Parsing without exceptions turns a damaged line into a discarded value in its own place,
      // so indexes into the result still match lines of the file.
      events.push_back(json::parse(line, nullptr, false));
    }
    return events;
  }

  // Reads the current log alone, not the rotated one, and needs every line to be a whole event:
  // at() throws on a discarded value.
  std::vector<std::string> logged_ids() const {
    std::vector<std::string> ids;
    for (const json& event : log()) ids.push_back(event.at("id").get<std::string>());
    return ids;
  }

  // What the mark of delivered events says: an id, null, or nothing when there is no mark.
  std::optional<json> mark() const {
    // The two empty states differ: a mark of null means a collector is set but has accepted
    // nothing, so the log is pending from its start, while no mark at all means nothing logged so
    // far is owed to a collector.
    const auto text = storage_.read(DesktopAnalytics::kSentFile);
    if (!text) return std::nullopt;
    return json::parse(*text).at("through");
  }

  void write(const std::string& rel, const std::string& text) {
    ASSERT_TRUE(storage_.write_atomic(rel, text));
  }

  ScratchDir dir_;
  Storage storage_;
  double now_ = 46174.375;
  double run_ = 3;
  std::vector<std::string> errors_;
  std::vector<std::string> debug_;
};

TEST_F(AnalyticsTest, WithoutCollectorEachEventIsOneLogLineAndNothingElse) {
  auto analytics = make({});
  analytics->report("level_start");
  now_ = 46175;
  analytics->report("color", R"({"color":"red","n":2})");
  // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump() throws on it by default. The
  // event must still be logged; only the start of its name is compared, which leaves open what
  // stands in for the byte.
  analytics->report("bad\xff name");

  const std::vector<json> events = log();
  ASSERT_EQ(events.size(), 3u);
  std::set<std::string> ids;
  for (const json& e : events) {
    ASSERT_TRUE(e.is_object());
    std::set<std::string> keys;
    for (const auto& [key, value] : e.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"id", "name", "payload", "time", "run"}));
    EXPECT_TRUE(is_random_id(e.at("id").get<std::string>())) << e;
    ids.insert(e.at("id").get<std::string>());
    EXPECT_TRUE(e.at("run").is_number_integer()) << e;
    EXPECT_EQ(e.at("run"), 3);
  }
  EXPECT_EQ(ids.size(), 3u) << "every event has its own id";

  EXPECT_EQ(events[0].at("name"), "level_start");
  EXPECT_TRUE(events[0].at("payload").is_null());
  EXPECT_TRUE(events[0].at("time").is_number_float());
  EXPECT_DOUBLE_EQ(events[0].at("time").get<double>(), 46174.375);
  // The payload stays one text inside the event instead of becoming a nested object, so it
  // compares equal to the string as reported.
  EXPECT_EQ(events[1].at("payload"), R"({"color":"red","n":2})");
  // A time without a fraction is written as an integer, 46175 and not 46175.0, while 46174.375
  // above stays a float.
  EXPECT_TRUE(events[1].at("time").is_number_integer()) << events[1];
  EXPECT_EQ(events[1].at("time"), 46175);
  EXPECT_EQ(events[2].at("name").get<std::string>().rfind("bad", 0), 0u);

  EXPECT_EQ(analytics->pending(), 0u);
  EXPECT_FALSE(mark());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsTest, TornLastLogLineDoesNotSwallowTheNextEvent) {
  const std::string whole = R"({"id":"0123","name":"old","payload":null,"run":1,"time":1})";
  // The second line has no newline, as when a write was cut short. The next report must start a
  // line of its own, or its event would be glued to the fragment and both would be unreadable.
  write(DesktopAnalytics::kLogFile, whole + "\n" + R"({"id":"45","na)");
  make({})->report("next");

  const std::vector<json> events = log();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].at("name"), "old");
  EXPECT_TRUE(events[1].is_discarded()) << "the torn line stays a damaged line of its own";
  ASSERT_TRUE(events[2].is_object());
  EXPECT_EQ(events[2].at("name"), "next");
}

TEST_F(AnalyticsTest, CollectorDownKeepsEventsAcrossRestartThenDeliversEachOnce) {
  uint16_t port = 0;
  {
    HttpReceiver probe;  // a free port, closed again: nothing listens there
    ASSERT_TRUE(probe.listening());
    port = probe.port();
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/events";
  const AnalyticsSettings settings = in_background(url, 3);
  {
    auto first_run = make(settings);
    for (int i = 0; i < 5; ++i) first_run->report("event" + std::to_string(i));
    // An error text shows that an attempt was made and failed, so the five pending events are
    // known to have survived a send and not merely to be waiting for one.
    ASSERT_TRUE(wait_until([&] { return !first_run->last_error().empty(); }));
    EXPECT_EQ(first_run->pending(), 5u);
  }
  EXPECT_EQ(mark(), json(nullptr)) << "nothing delivered yet";

  auto second_run = make(settings);
  EXPECT_EQ(second_run->pending(), 5u);
  second_run->report("event5");
  second_run->report("event6", "[1]");
  HttpReceiver collector(port);
  ASSERT_TRUE(collector.listening());
  ASSERT_TRUE(wait_until([&] { return second_run->pending() == 0; })) << second_run->last_error();

  EXPECT_EQ(sorted(collector.kept_ids()), sorted(logged_ids()));
  EXPECT_EQ(collector.kept_ids().size(), 7u);
  for (const HttpReceiver::Request& r : collector.requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/events");
    EXPECT_EQ(r.content_type, "application/json");
    EXPECT_LE(ids_in(r.body).size(), 3u);
  }
  EXPECT_EQ(mark(), json(logged_ids().back()));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsTest, PartialBatchWaitsAndAFullOneGoesAtOnce) {
  HttpReceiver collector;
  AnalyticsSettings settings = in_background(collector.url(), 3);
  // Waiting an hour for a partial batch is far beyond the limit of wait_until(), so the queue can
  // empty in time only because the third event fills the batch.
  settings.batch_wait_ms = 3600 * 1000;
  auto analytics = make(settings);
  analytics->report("a");
  analytics->report("b");
  analytics->report("c");
  ASSERT_TRUE(wait_until([&] { return analytics->pending() == 0; })) << analytics->last_error();

  const auto requests = collector.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(ids_in(requests[0].body), logged_ids());
  const json batch = json::parse(requests[0].body);
  EXPECT_EQ(batch[2].at("name"), "c");
  EXPECT_EQ(batch[2].at("run"), 3);
}

struct FailedAnswer {
  const char* what;
  HttpReceiver::Answer answer;
  size_t repeats;  // events the collector kept twice, once in the failed attempt
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FailedAnswer& a, std::ostream* os) {
  *os << a.what;
}

class AnalyticsFailedAnswerTest : public AnalyticsTest,
                                  public ::testing::WithParamInterface<FailedAnswer> {};

// The same queue goes out twice: once to a collector that fails, once to one that accepts. With
// server_error nothing was kept, so no repeats are dropped. With a lost answer all three events
// were kept but the sender cannot know it, sends them again, and the collector recognises the
// three ids; this is why a retry must reuse them.
TEST_P(AnalyticsFailedAnswerTest, BatchStaysQueuedUntilAcceptedThenGoesOnce) {
  HttpReceiver collector;
  collector.set_drop_repeated_ids(true);
  collector.set_answer(GetParam().answer);
  auto analytics = make(by_hand(collector.url()));
  for (const char* name : {"a", "b", "c"}) analytics->report(name);

  EXPECT_FALSE(analytics->flush_now());
  EXPECT_EQ(analytics->pending(), 3u);
  EXPECT_EQ(mark(), json(nullptr));
  EXPECT_FALSE(analytics->last_error().empty());

  collector.set_answer(HttpReceiver::Answer::ok);
  EXPECT_TRUE(analytics->flush_now());
  EXPECT_EQ(analytics->pending(), 0u);
  EXPECT_EQ(mark(), json(logged_ids().back()));
  const auto requests = collector.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(ids_in(requests[1].body), ids_in(requests[0].body)) << "a retry keeps the ids";
  EXPECT_EQ(collector.kept_ids(), logged_ids());
  EXPECT_EQ(collector.repeats_dropped(), GetParam().repeats);

  analytics.reset();
  auto next_run = make(by_hand(collector.url()));
  EXPECT_EQ(next_run->pending(), 0u) << "accepted events are never sent again";
  EXPECT_TRUE(next_run->flush_now());
  EXPECT_EQ(collector.requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnalyticsFailedAnswerTest,
    ::testing::Values(FailedAnswer{"server_error", HttpReceiver::Answer::server_error, 0},
                      FailedAnswer{"lost_answer", HttpReceiver::Answer::drop, 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AnalyticsTest, DamagedLogLinesAreSkippedAndTheRestDelivered) {
  const std::string a = R"({"id":"aaaa","name":"a","payload":null,"run":1,"time":2})";
  const std::string b = R"({"id":"bbbb","name":"b","payload":"{}","run":1,"time":2.5})";
  // Seven lines, of which two are events: the others are plain text, an object without an id, an
  // array, an id that is a number, and a torn end without a newline. The five bad ones cause a
  // single debug message.
  write(DesktopAnalytics::kLogFile, a + "\nnot json\n" + b + "\n" + R"({"name":"no id"})" +
                                        "\n[1,2]\n" + R"({"id":7})" + "\n" + R"({"id":"torn)");
  write(DesktopAnalytics::kSentFile, R"({"through":null})");
  HttpReceiver collector;
  auto analytics = make(by_hand(collector.url()));

  EXPECT_EQ(analytics->pending(), 2u);
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_NE(debug_[0].find("events.jsonl"), std::string::npos) << debug_[0];

  analytics->report("c");
  EXPECT_TRUE(analytics->flush_now()) << analytics->last_error();
  const std::string c = json::parse(lines_of(DesktopAnalytics::kLogFile).back()).at("id");
  const std::vector<std::string> expected{"aaaa", "bbbb", c};
  EXPECT_EQ(collector.kept_ids(), expected);
  EXPECT_TRUE(errors_.empty());
}

// The log is the queue: whatever a run wrote after the last delivered event is sent by the next
// run, however the run before ended (a kill leaves no second copy to fall behind).
TEST_F(AnalyticsTest, EveryLoggedEventAfterTheMarkIsSentByTheNextRun) {
  const auto line = [](const char* id) {
    return std::string(R"({"id":")") + id + R"(","name":"e","payload":null,"run":1,"time":2})";
  };
  const char* sent = "00000000000000000000000000000001";
  const char* after1 = "00000000000000000000000000000002";
  const char* after2 = "00000000000000000000000000000003";
  // The mark points into the rotated log, so the search for it must cover both files, the older
  // one first: one event after the mark there and one in the current log make two pending.
  write(DesktopAnalytics::kRotatedLogFile, line(sent) + "\n" + line(after1) + "\n");
  write(DesktopAnalytics::kLogFile, line(after2) + "\n");
  write(DesktopAnalytics::kSentFile, json{{"through", sent}}.dump());
  HttpReceiver collector;
  auto analytics = make(by_hand(collector.url()));
  EXPECT_EQ(analytics->pending(), 2u);
  EXPECT_TRUE(analytics->flush_now()) << analytics->last_error();
  EXPECT_EQ(collector.kept_ids(), (std::vector<std::string>{after1, after2}));
  EXPECT_EQ(mark(), json(after2));
}

// Also the moment a process ends without any tidying up: events reported before it are all
// sent afterwards, each once.
TEST_F(AnalyticsTest, ARunThatEndsAbruptlyLosesNoReportedEvent) {
  uint16_t port = 0;
  {
    HttpReceiver probe;
    port = probe.port();
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/events";
  make(by_hand(url)).reset();  // the collector's first run sets the mark
  // The child gets a copy of the fixture and writes to the same folder. _exit() skips its cleanup,
  // so neither the service nor the fixture is torn down there and the parent finds the files as
  // the last report left them.
  const pid_t child = ::fork();
  if (child == 0) {
    auto analytics = make(by_hand(url));
    for (int i = 0; i < 20; ++i) analytics->report("e" + std::to_string(i));
    ::_exit(0);  // no destructor, no last send
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  HttpReceiver collector(port);
  auto next_run = make(by_hand(url));
  EXPECT_EQ(next_run->pending(), 20u);
  EXPECT_TRUE(next_run->flush_now()) << next_run->last_error();
  EXPECT_EQ(collector.kept_ids(), logged_ids());
}

TEST_F(AnalyticsTest, TheLogIsRotatedAtItsSizeAndBothPartsAreStillSent) {
  uint16_t port = 0;
  {
    HttpReceiver probe;
    port = probe.port();
  }
  AnalyticsSettings settings = by_hand("http://127.0.0.1:" + std::to_string(port) + "/events");
  settings.log_max_bytes = 4096;
  {
    auto analytics = make(settings);
    // Each line takes more than 100 bytes, its id alone 32, so 150 events come to over 15000
    // bytes. Two files of 4096 hold at most 8192, which forces several rotations and the loss of
    // the oldest events.
    for (int i = 0; i < 150; ++i) analytics->report("event", R"({"n":")" + std::to_string(i) + "\"}");
  }
  const auto size = [&](const char* rel) { return fs::file_size(dir_.path() / rel); };
  EXPECT_LE(size(DesktopAnalytics::kLogFile), 4096u);
  EXPECT_LE(size(DesktopAnalytics::kRotatedLogFile), 4096u);
  EXPECT_GT(size(DesktopAnalytics::kLogFile) + size(DesktopAnalytics::kRotatedLogFile), 4096u);
  std::vector<std::string> kept = lines_of(DesktopAnalytics::kRotatedLogFile);
  for (const std::string& l : lines_of(DesktopAnalytics::kLogFile)) kept.push_back(l);
  ASSERT_LT(kept.size(), 150u) << "the oldest rotated log was replaced";
  // The payload is a text inside JSON, so its quotes are escaped in the file. Event 149 is the
  // newest, and rotation must never cost that one.
  EXPECT_NE(kept.back().find(R"(\"n\":\"149\")"), std::string::npos) << kept.back();

  HttpReceiver collector(port);
  auto next_run = make(settings);
  EXPECT_EQ(next_run->pending(), kept.size());
  EXPECT_TRUE(next_run->flush_now()) << next_run->last_error();
  EXPECT_EQ(collector.kept_ids().size(), kept.size());
}

// A collector set for the first time gets only what is reported from then on, and a run
// without a collector forgets the mark, so what it logs is never sent later either.
TEST_F(AnalyticsTest, ACollectorReceivesOnlyEventsOfRunsThatHadIt) {
  make({})->report("before");
  HttpReceiver collector;
  {
    auto with = make(by_hand(collector.url()));
    EXPECT_EQ(with->pending(), 0u);
    with->report("with");
    EXPECT_TRUE(with->flush_now());
  }
  make({})->report("without");
  EXPECT_FALSE(mark());
  auto again = make(by_hand(collector.url()));
  EXPECT_EQ(again->pending(), 0u);
  ASSERT_EQ(collector.kept_ids().size(), 1u);
  // The log holds before, with and without in that order, so index 1 is the only event reported
  // while a collector was set.
  EXPECT_EQ(collector.kept_ids()[0], logged_ids()[1]);
}

// A usable address needs an http or https scheme, in either case of letters, and a host; a bare
// host with port has no scheme and is refused. Refused or not, the event is logged, but only a
// usable address gives a mark and a queue, and a refused one is reported once, with the address in
// the message.
TEST(AnalyticsAddressTest, OnlyHttpAndHttpsCollectorsAreUsed) {
  const struct {
    const char* url;
    bool used;
  } cases[] = {
      {"ftp://127.0.0.1/events", false},
      {"file:///tmp/events", false},
      {"127.0.0.1:8080/events", false},
      {"http://", false},
      {"http:///events", false},
      {"http://exa mple.org/", false},
      {"HTTPS://collector.example/", true},
      {"http://127.0.0.1:1/events", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    ScratchDir dir;
    Storage storage(dir.path());
    std::string error;
    ASSERT_TRUE(storage.open(error)) << error;
    std::vector<std::string> errors;
    AnalyticsMessages messages{[&](const std::string& m) { errors.push_back(m); }, {}};
    DesktopAnalytics analytics(&storage, {}, by_hand(c.url), messages);
    analytics.report("event");

    EXPECT_TRUE(storage.exists(DesktopAnalytics::kLogFile));
    EXPECT_EQ(analytics.sending(), c.used);
    EXPECT_EQ(analytics.pending(), c.used ? 1u : 0u);
    EXPECT_EQ(storage.exists(DesktopAnalytics::kSentFile), c.used);
    if (c.used) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.url), std::string::npos) << errors[0];
      EXPECT_EQ(analytics.last_error(), errors[0]);
    }
  }
}

TEST_F(AnalyticsTest, ShutdownAbandonsAStalledSendAndKeepsTheEvents) {
  HttpReceiver collector;
  collector.set_answer(HttpReceiver::Answer::stall);
  AnalyticsSettings settings = in_background(collector.url(), 2);
  // Only abandoning the send can end it, so a shutdown that waits for it never returns.
  settings.total_timeout_ms = 3600 * 1000;
  settings.final_timeout_ms = 100;
  {
    auto analytics = make(settings);
    analytics->report("a");
    analytics->report("b");
    // Waiting for the request to arrive makes sure the destructor at the end of this block runs in
    // the middle of a send. The two events fill the batch of two, which starts it.
    ASSERT_TRUE(wait_until([&] { return !collector.requests().empty(); }));
  }
  EXPECT_TRUE(collector.kept_ids().empty());
  EXPECT_EQ(make(by_hand(collector.url()))->pending(), 2u) << "the next run still has them";
}

}  // namespace
}  // namespace hp
