/*
 * Tests DesktopRemoteConfig against real files, a real loopback HTTP server and scratch storage.
 * The usual path is to build a service with a source, call start with the defaults text, then
 * check the posted notification, the values from get_string, last_error and the cache file. Where
 * a source is a file or is refused, the tests expect the notification to be in the inbox when
 * start returns; HTTP results arrive later, so those tests go through Inbox::wait. The cache lives
 * in the fixture's storage_ and outlasts a single service, so within one test an earlier fetch can
 * show up in a later service.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/outside/desktop_remote_config.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ScratchDir;

// Compared by equality with the whole posted object, so an extra or renamed key in the
// notification fails the tests.
const json kFetched = {{"id", "remote_config"}, {"fetch", 1}};
const json kNothing = {{"id", "remote_config"}, {"fetch", 0}};

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, so a service started
  // on the next line reads the complete text.
  std::ofstream(file, std::ios::binary) << text;
}

// The notifications a service posts, from whichever thread it posts them.
class Inbox {
 public:
  // The returned function holds a bare pointer to this inbox, so the inbox must outlive the
  // service. The tests declare the inbox before the service, which destroys them in the right
  // order.
  DesktopRemoteConfig::Post poster() {
    return [this](json notification) {
      std::lock_guard lock(mutex_);
      got_.push_back(std::move(notification));
    };
  }
  std::vector<json> all() const {
    std::lock_guard lock(mutex_);
    return got_;
  }
  // Polls (a bounded number of times) until something has been posted.
  std::vector<json> wait() const {
    // At most 3000 sleeps of 10 ms, about 30 seconds. On timeout the result is an empty vector, so
    // the caller's comparison fails instead of the test hanging.
    for (int i = 0; i < 3000 && all().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return all();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<json> got_;
};

// A one-request-at-a-time HTTP server on 127.0.0.1 that answers every request with the same
// status and body. While held, it reads requests but keeps its answer back.
class TinyHttpServer {
 public:
  TinyHttpServer(int status, std::string body, bool held = false)
      : status_(status), body_(std::move(body)), held_(held) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the zero initialisation, which lets the system pick a free one;
    // getsockname below reads back which one it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket listens and port_ is known, so url() is usable as soon as the
    // constructor returns.
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyHttpServer() {
    {
      // stop_ changes under the mutex that answer() waits with; otherwise the notification could
      // fall between its check of the condition and its sleep, and be lost.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // The thread polls fd_ until it ends, so the join has to come before the close.
    thread_.join();
    ::close(fd_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config.json"; }
  // A request counts once its head has been read, before any hold, so a value of 1 tells a test
  // that the client is in the middle of a transfer.
  int requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Lets a held answer go and leaves the server unheld, so later requests are answered at once.
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    wake_.notify_all();
  }

 private:
  bool stopping() const {
    std::lock_guard lock(mutex_);
    return stop_;
  }
  // Waits up to a short while for `fd` to be readable, so a stop is noticed soon.
  static bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // The 20 ms limit bounds how long a loop goes without looking at stop_. A hangup or error also
    // counts as readable, and the following accept or recv then reports it.
    return ::poll(&p, 1, 20) > 0;
  }
  // Answers on this same thread, so while one reply is held back further connections wait in the
  // listen queue.
  void serve() {
    while (!stopping()) {
      if (!readable(fd_)) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }
  void answer(int client) {
    std::string request;
    char buf[1024];
    // A head may arrive in several pieces, so the text is gathered until the blank line that ends
    // it. A request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos && !stopping()) {
      if (!readable(client)) continue;
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    std::unique_lock lock(mutex_);
    ++requests_;
    // The wait releases the mutex, which is what lets requests(), release() and the destructor run
    // while an answer is held.
    wake_.wait(lock, [this] { return stop_ || !held_; });
    // Stopping wins over a release: the connection then closes without a reply.
    if (stop_) return;
    lock.unlock();
    // status_ and body_ do not change after construction, so they are read without the lock.
    // MSG_NOSIGNAL on the send below matters when the client has already gone: the send then fails
    // instead of killing the test process with SIGPIPE.
    const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                              " Answer\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                              body_;
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  int status_;
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool held_;
  bool stop_ = false;
  int requests_ = 0;
  std::thread thread_;
};

// Gives a test its own storage, data directory and inbox, kept apart from the locals that some
// tests build for each case.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps the test body from running on storage that did not open.
    ASSERT_TRUE(storage_.open(error)) << error;
  }
  // The service gets a pointer to storage_ and a poster bound to inbox_, so it must be destroyed
  // before the fixture is.
  std::unique_ptr<DesktopRemoteConfig> service(const std::string& source) {
    return std::make_unique<DesktopRemoteConfig>(&storage_, source, data_dir_, inbox_.poster());
  }
  // No value means there is no cache file. A file that does not parse still gives a value, a
  // discarded json, so has_value() tests for presence and not for validity.
  std::optional<json> cache() const {
    const auto text = storage_.read(DesktopRemoteConfig::kCacheFile);
    if (!text) return std::nullopt;
    return json::parse(*text, nullptr, false);
  }

  // Declared first because data_dir_ and storage_ are built from its path, and therefore destroyed
  // after them.
  ScratchDir scratch_;
  fs::path data_dir_ = scratch_.path() / "data";
  Storage storage_{scratch_.path() / "save"};
  Inbox inbox_;
};

TEST(RemoteConfigDefaults, TheDefaultsTextIsReadAsKeyValuePairs) {
  using Values = DesktopRemoteConfig::Values;
  // The cases fix the pairing rules: a last key without a value gets empty text, a repeated key
  // takes the later value, and a pair with an empty key is dropped without shifting the rest, so
  // ";orphan;b;2" yields only b = 2.
  const struct {
    const char* text;
    Values values;
  } cases[] = {
      {"enable_metrica;[]", {{"enable_metrica", "[]"}}},
      {"a;1;b;two words", {{"a", "1"}, {"b", "two words"}}},
      {"a;1;b", {{"a", "1"}, {"b", ""}}},
      {"a;1;a;2", {{"a", "2"}}},
      {";orphan;b;2", {{"b", "2"}}},
      {"a;;b;2", {{"a", ""}, {"b", "2"}}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopRemoteConfig::parse_defaults(c.text), c.values) << '"' << c.text << '"';
}

TEST_F(RemoteConfigTest, DefaultsAnswerUntilSomethingIsFetched) {
  auto config = service("");
  config->start("enable_metrica;[];level;3", 0);
  EXPECT_EQ(config->get_string("enable_metrica"), "[]");
  EXPECT_EQ(config->get_string("level"), "3");
  // An unknown key reads as empty text, the same as a key whose value is empty.
  EXPECT_EQ(config->get_string("unknown"), "");
  EXPECT_EQ(inbox_.all(), std::vector<json>{kNothing});
  EXPECT_FALSE(config->last_error().empty());
}

TEST_F(RemoteConfigTest, AFileSourceAnswersInsideStartWithItsValues) {
  // An array member and its string spelling read as the same text.
  const char* documents[] = {
      R"({"enable_metrica": ["a", "b"], "name": "pals", "count": 3, "on": true})",
      R"({"enable_metrica": "[\"a\",\"b\"]", "name": "pals", "count": 3, "on": true})",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    write(data_dir_ / "config/remote.json", document);
    // The same file is named relative to data_dir_ and by its full path; both must lead to it.
    for (const std::string& source :
         {std::string("config/remote.json"), (data_dir_ / "config/remote.json").string()}) {
      Inbox inbox;
      DesktopRemoteConfig config(&storage_, source, data_dir_, inbox.poster());
      // The key "kept" is absent from the document, so its default has to survive: fetched values
      // are laid over the defaults and do not replace the set.
      config.start("enable_metrica;[];kept;yes", 0);
      EXPECT_EQ(inbox.all(), std::vector<json>{kFetched}) << source;
      // Arrays come back as compact JSON, so the space in the first document's ["a", "b"] is gone.
      // Numbers and booleans likewise read as their JSON text.
      EXPECT_EQ(config.get_string("enable_metrica"), R"(["a","b"])");
      EXPECT_EQ(config.get_string("name"), "pals");
      EXPECT_EQ(config.get_string("count"), "3");
      EXPECT_EQ(config.get_string("on"), "true");
      EXPECT_EQ(config.get_string("kept"), "yes");
      EXPECT_EQ(config.last_error(), "");
    }
  }
  const auto cached = cache();
  ASSERT_TRUE(cached);
  // Reading with a string default throws if the member is an array, so this also requires the
  // cache to hold the value as text.
  EXPECT_EQ(cached->value("enable_metrica", ""), R"(["a","b"])");
}

TEST_F(RemoteConfigTest, AFileThatCannotBeUsedAnswersNothingAndKeepsTheDefaults) {
  // Well-formed JSON is not enough: the array and the bare string parse, but they are not objects
  // and must be treated like garbage.
  const struct {
    const char* what;
    const char* file;
    const char* text;  // null: the file is not made
  } cases[] = {
      {"a missing file", "missing.json", nullptr},
      {"garbage", "garbage.json", "{\"enable_metrica\": [\"a\""},
      {"an array", "array.json", R"(["a", "b"])"},
      {"a bare string", "string.json", R"("enable_metrica")"},
      {"an empty file", "empty.json", ""},
      {"a directory", "folder", nullptr},
  };
  fs::create_directories(data_dir_ / "folder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The two null entries differ on disk: missing.json does not exist, while "folder" was made
    // above as a directory.
    if (c.text) write(data_dir_ / c.file, c.text);
    Inbox inbox;
    DesktopRemoteConfig config(&storage_, c.file, data_dir_, inbox.poster());
    config.start("enable_metrica;[]", 0);
    EXPECT_EQ(inbox.all(), std::vector<json>{kNothing});
    EXPECT_EQ(config.get_string("enable_metrica"), "[]");
    EXPECT_NE(config.last_error().find(c.file), std::string::npos) << config.last_error();
  }
  // One check after the loop covers the six cases, since a cache written by an earlier one would
  // still be there.
  EXPECT_FALSE(cache());
}

TEST_F(RemoteConfigTest, AnEarlierFetchIsHandedBackUntilTheNextOneCompletes) {
  write(data_dir_ / "remote.json", R"({"enable_metrica": ["first"]})");
  // This service is gone at the end of the statement, so what it fetched can reach the next
  // service only through the cache file.
  service("remote.json")->start("enable_metrica;[]", 0);

  // Holding the answer gives the test a definite moment in which the transfer has begun but cannot
  // complete.
  TinyHttpServer server(200, R"({"enable_metrica": ["second"]})", /*held=*/true);
  {
    Inbox inbox;
    DesktopRemoteConfig config(&storage_, server.url(), data_dir_, inbox.poster());
    config.start("enable_metrica;[]", 0);
    // The cached value wins over the default "[]" before the network has answered, and no
    // notification is posted for it.
    EXPECT_EQ(config.get_string("enable_metrica"), R"(["first"])");
    EXPECT_TRUE(inbox.all().empty());
    server.release();
    EXPECT_EQ(inbox.wait(), std::vector<json>{kFetched});
    EXPECT_EQ(config.get_string("enable_metrica"), R"(["second"])");
  }
  // A failed fetch leaves the cache as it was.
  Inbox inbox;
  // The source does not exist, so "second" can only come from the cache the HTTP fetch wrote.
  DesktopRemoteConfig config(&storage_, "gone.json", data_dir_, inbox.poster());
  config.start("enable_metrica;[]", 0);
  EXPECT_EQ(inbox.all(), std::vector<json>{kNothing});
  EXPECT_EQ(config.get_string("enable_metrica"), R"(["second"])");
}

TEST_F(RemoteConfigTest, ADamagedCacheGivesTheDefaults) {
  // Three kinds of damage: JSON cut short, valid JSON that is not an object, and bytes that are
  // not JSON.
  for (const char* damage : {"{\"enable_metrica\": [", "[1, 2]", "\x01\x02"}) {
    ASSERT_TRUE(storage_.write_atomic(DesktopRemoteConfig::kCacheFile, damage));
    // A source that cannot be read keeps a fresh fetch from hiding what the damaged cache gave.
    auto config = service("gone.json");
    config->start("enable_metrica;[]", 0);
    EXPECT_EQ(config->get_string("enable_metrica"), "[]") << damage;
  }
}

TEST_F(RemoteConfigTest, AnHttpSourceCountsOnlyASuccessfulAnswerWithAnObject) {
  // The 404 and 500 rows carry a usable object, so they fail on the status alone; the 200 rows
  // with a bad body fail on the content alone.
  const struct {
    int status;
    const char* body;
    json expected;
    const char* value;
  } cases[] = {
      {200, R"({"enable_metrica": ["a"]})", kFetched, R"(["a"])"},
      {201, R"({"enable_metrica": "[\"a\"]"})", kFetched, R"(["a"])"},
      {200, R"(["a"])", kNothing, "[]"},
      {200, "not json", kNothing, "[]"},
      {204, "", kNothing, "[]"},
      {404, R"({"enable_metrica": ["a"]})", kNothing, "[]"},
      {500, R"({"enable_metrica": ["a"]})", kNothing, "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    // Without this the ["a"] cached by the first row would answer in the later rows, where the
    // default "[]" is expected.
    storage_.remove(DesktopRemoteConfig::kCacheFile);
    TinyHttpServer server(c.status, c.body);
    Inbox inbox;
    DesktopRemoteConfig config(&storage_, server.url(), data_dir_, inbox.poster());
    config.start("enable_metrica;[]", 0);
    EXPECT_EQ(inbox.wait(), std::vector<json>{c.expected});
    EXPECT_EQ(config.get_string("enable_metrica"), c.value);
    // A success must leave last_error empty and a failure must fill it; the cache check below
    // follows the same split.
    EXPECT_EQ(config.last_error().empty(), c.expected == kFetched) << config.last_error();
    EXPECT_EQ(cache().has_value(), c.expected == kFetched);
  }
}

TEST_F(RemoteConfigTest, AnAddressWhereNothingListensAnswersNothing) {
  // A bound socket that does not listen refuses connections at once.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The socket stays bound until the end of the test, so no other process can start listening on
  // this port in the meantime.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/c.json";

  auto config = service(url);
  config->start("enable_metrica;[]", 0);
  // The refusal is reported through the transfer, so the test waits for it as for a normal HTTP
  // answer.
  EXPECT_EQ(inbox_.wait(), std::vector<json>{kNothing});
  EXPECT_EQ(config->get_string("enable_metrica"), "[]");
  EXPECT_NE(config->last_error().find(url), std::string::npos) << config->last_error();
  ::close(fd);
}

TEST_F(RemoteConfigTest, OtherSchemesAreRefused) {
  for (const char* source :
       {"ftp://127.0.0.1/config.json", "file:///etc/hostname", "Gopher://example.com/"}) {
    Inbox inbox;
    DesktopRemoteConfig config(&storage_, source, data_dir_, inbox.poster());
    config.start("enable_metrica;[]", 0);
    // Read without waiting: an unsupported scheme must be turned down inside start. The mixed-case
    // entry is refused like the lower-case ones.
    EXPECT_EQ(inbox.all(), std::vector<json>{kNothing}) << source;
    EXPECT_EQ(config.get_string("enable_metrica"), "[]");
    EXPECT_NE(config.last_error().find(source), std::string::npos) << config.last_error();
  }
}

// A relative source is a file of the game's data; one that climbs out with ".." is refused even
// when there is a readable document where it points.
TEST_F(RemoteConfigTest, ARelativeSourceThatLeavesTheDataIsRefused) {
  write(scratch_.path() / "outside.json", R"({"enable_metrica": ["outside"]})");
  write(data_dir_ / "sub" / "inside.json", R"({"enable_metrica": ["inside"]})");
  // The third path resolves to a file inside the data directory and is still expected to be
  // refused, so the ".." itself decides and not where the path ends up.
  for (const char* source : {"../outside.json", "sub/../../outside.json", "sub/../sub/inside.json"}) {
    Inbox inbox;
    DesktopRemoteConfig config(&storage_, source, data_dir_, inbox.poster());
    config.start("enable_metrica;[]", 0);
    EXPECT_EQ(inbox.all(), std::vector<json>{kNothing}) << source;
    EXPECT_EQ(config.get_string("enable_metrica"), "[]") << source;
    EXPECT_NE(config.last_error().find("leaves the game's data directory"), std::string::npos)
        << config.last_error();
  }
  // The counterpart without "..": the same inside.json is read, which shows that the refusals
  // above are not due to the file.
  Inbox inbox;
  DesktopRemoteConfig inside(&storage_, "sub/inside.json", data_dir_, inbox.poster());
  inside.start("enable_metrica;[]", 0);
  EXPECT_EQ(inside.get_string("enable_metrica"), R"(["inside"])");
}

TEST_F(RemoteConfigTest, GoingAwayDuringATransferPostsNothing) {
  TinyHttpServer server(200, R"({"enable_metrica": ["late"]})", /*held=*/true);
  auto config = service(server.url());
  config->start("enable_metrica;[]", 0);
  // Waits until the server has read the request, so the service is destroyed during a transfer and
  // not before one.
  for (int i = 0; i < 3000 && server.requests() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(server.requests(), 1);
  // The answer is still held here, so destruction has to finish without waiting for the server to
  // reply.
  config.reset();
  server.release();
  EXPECT_TRUE(inbox_.all().empty());
  // The abandoned transfer must not leave a cache either, or the next start would hand back its
  // value.
  EXPECT_FALSE(cache());
}

TEST_F(RemoteConfigTest, TheShippedDocumentAllowsEveryEventTheGameSends) {
  std::ifstream in(fs::path(HUEPALS_DATA_DIR) / "config/product.json");
  const json settings = json::parse(in, nullptr, false);
  ASSERT_TRUE(settings.is_object());
  const std::string source = settings["remote_config_source"].value("value", "");
  ASSERT_FALSE(source.empty());

  DesktopRemoteConfig config(&storage_, source, HUEPALS_DATA_DIR, inbox_.poster());
  config.start("enable_metrica;[]", 0);
  // Checked right after start, so the shipped source has to be one that answers synchronously, as
  // a file does.
  ASSERT_EQ(inbox_.all(), std::vector<json>{kFetched}) << config.last_error();
  // get_string returns the list as text, so it is parsed a second time to look at its members.
  const json allowed = json::parse(config.get_string("enable_metrica"), nullptr, false);
  ASSERT_TRUE(allowed.is_array()) << config.get_string("enable_metrica");
  for (const char* name : {"new_session", "session_numb", "session", "10_counter", "funnel",
                           "discovered", "user_flow", "ads_counter", "End", "other"})
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
}

}  // namespace
}  // namespace hp
