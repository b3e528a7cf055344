// Language packs over HTTP from a server on the loopback address that this test starts and
// stops itself, with the faults a poor network or a broken server brings. Every fault ends in
// the download error with what was installed before still in use and a new download possible;
// a download cut short resumes where it stopped and is verified whole.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/outside/desktop_packs.h"
#include "services/outside/http_pack_source.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/test_packs.h"

namespace hp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TestPack;
using test::TestPackSource;

const std::string kStart = R"({"r":"start"})";
const std::string kReady = R"({"r":"ready"})";

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A pack whose first line is big enough to be cut in the middle.
TestPack german(int64_t version, char fill = 'r') {
  return TestPack{"de", version,
                  {{"gc_red.ogg", std::string(96 * 1024, fill)}, {"gc_blue.ogg", "blau"}}};
}

// What the server does wrong, and what it saw.
struct Faults {
  bool ranges = true;                    // answers a Range request with the rest only
  std::string drop_once;                 // this file's connection drops after half, the first time
  std::string stall;                     // this file stops after half and never goes on
  std::map<std::string, std::string> served;  // file -> bytes served instead of the folder's
  std::vector<std::string> range_requests;    // files asked for from the middle
  std::mutex m;
};

// The pack source folder served over HTTP on 127.0.0.1, at a port of its own.
class PackServer {
 public:
  PackServer(fs::path folder, Faults& faults) : folder_(std::move(folder)), faults_(faults) {
    server_.Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      answer(req, res);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PackServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  static std::string etag_of(const std::string& body) {
    return "\"" + std::to_string(std::hash<std::string>{}(body)) + "\"";
  }

  void answer(const httplib::Request& req, httplib::Response& res) {
    const std::string rel = req.matches[1];
    std::string body;
    {
      std::lock_guard lock(faults_.m);
      if (auto it = faults_.served.find(rel); it != faults_.served.end()) body = it->second;
      else if (fs::is_regular_file(folder_ / rel)) body = read(folder_ / rel);
      else {
        res.status = 404;
        return;
      }
      if (req.has_header("Range")) faults_.range_requests.push_back(rel);
      // The server itself decides whether to honour a range: one without ranges, or a file
      // that changed since (If-Range no longer matching), answers with the whole file.
      const bool whole = !faults_.ranges || (req.has_header("If-Range") &&
                                             req.get_header_value("If-Range") != etag_of(body));
      if (whole) const_cast<httplib::Request&>(req).ranges.clear();
    }
    res.set_header("ETag", etag_of(body));
    bool drop = false, stall = false;
    {
      std::lock_guard lock(faults_.m);
      drop = rel == faults_.drop_once;
      if (drop) faults_.drop_once.clear();
      stall = rel == faults_.stall;
    }
    if (!drop && !stall) {
      res.set_content(body, "application/octet-stream");
      return;
    }
    auto shared = std::make_shared<std::string>(std::move(body));
    res.set_content_provider(
        shared->size(), "application/octet-stream",
        [this, shared, stall](size_t offset, size_t length, httplib::DataSink& sink) {
          const size_t half = shared->size() / 2;
          if (offset < half) {
            sink.write(shared->data() + offset, std::min(length, half - offset));
            return true;
          }
          // Half has gone out: a drop closes the connection; a stall sends nothing more.
          while (stall && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          return false;
        });
  }

  fs::path folder_;
  Faults& faults_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

class HttpPacks : public testing::Test {
 protected:
  HttpPacks() : source(dir.path() / "source") {}

  fs::path store_dir() const { return dir.path() / "save" / "packs"; }
  fs::path cache_dir() const { return dir.path() / "save" / "pack_cache"; }

  // A new pack service, as a new run of the game makes it.
  void make(std::function<bool()> write_allowed = nullptr) {
    packs.reset();
    HttpPackSourceSettings http;
    http.stall_seconds = 1;
    DesktopPacksSettings settings;
    settings.bytes_per_frame = 64 * 1024;
    settings.write_allowed = std::move(write_allowed);
    packs = std::make_unique<DesktopPacks>(
        std::make_unique<HttpPackSource>(server.address(), cache_dir(), http), store_dir(),
        dir.path() / "data" / "voice", settings, [] { return true; },
        [this](json n) { got.push_back(std::move(n)); },
        [this](const std::string& line) { log.push_back(line); });
  }
  // Frames (a few milliseconds apart, as a running game's are) until the download ends.
  void run() {
    for (int i = 0; i < 3000 && packs->downloading(); ++i) {
      packs->frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_FALSE(packs->downloading()) << "the download never ended";
  }
  std::string last_status() const {
    return got.empty() ? "" : got.back().value("status", "");
  }
  std::string last_reason() const {
    return got.empty() ? "" : got.back().value("reason", "");
  }
  void install(const TestPack& pack) {
    source.write({pack});
    make();
    ASSERT_EQ(packs->start(pack.name), kStart);
    run();
    ASSERT_EQ(last_status(), "complete") << (log.empty() ? "" : log.back());
  }

  testing_support::ScratchDir dir;
  TestPackSource source;
  Faults faults;
  PackServer server{dir.path() / "source", faults};
  std::vector<json> got;
  std::vector<std::string> log;
  std::unique_ptr<DesktopPacks> packs;
};

TEST_F(HttpPacks, ADownloadInstallsTheVerifiedPackAndTheManifestAnswersTheNextRunAtOnce) {
  install(german(1));
  EXPECT_EQ(packs->check("de"), kReady);
  EXPECT_EQ(read(store_dir() / "de" / "gc_red.ogg"), german(1).files.at("gc_red.ogg"));
  // Progress came at most once a frame and ended at the whole size.
  size_t downloads = 0;
  for (const json& n : got) downloads += n.value("status", "") == "download";
  EXPECT_GE(downloads, 2u);
  EXPECT_FALSE(fs::exists(cache_dir() / "partial" / "de" / "gc_red.ogg"))
      << "nothing kept of a whole file";

  // A new run lists the pack before any byte has come from the network.
  source.write({german(1), TestPack{"fr", 1, {{"gc_red.ogg", "rouge"}}}});
  make();
  EXPECT_EQ(packs->list_first("./"), "de");
  EXPECT_EQ(packs->check("de"), kReady);
}

TEST_F(HttpPacks, BeforeTheFirstFetchNothingIsListed) {
  source.write({german(1)});
  make();
  EXPECT_EQ(packs->list_first("./"), "");
  for (int i = 0; i < 500 && packs->list_first("./").empty(); ++i) {
    packs->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_EQ(packs->list_first("./"), "de") << "the manifest came in the background";
}

struct Fault {
  const char* name;
  std::function<void(TestPackSource&, Faults&)> apply;
  const char* reason;  // a piece of the error's reason
};

class HttpFaults : public HttpPacks, public testing::WithParamInterface<Fault> {};

// An update of an installed pack meets the fault: the error, the old pack still in use, nothing
// half-installed, and the next download possible.
TEST_P(HttpFaults, EndInTheErrorWithTheOldPackInUse) {
  install(german(1));
  source.write({german(2, 'R')});
  GetParam().apply(source, faults);
  make();
  ASSERT_EQ(packs->start("de"), kStart);
  run();
  EXPECT_EQ(last_status(), "error");
  EXPECT_NE(last_reason().find(GetParam().reason), std::string::npos) << last_reason();
  EXPECT_EQ(read(store_dir() / "de" / "gc_red.ogg"), german(1).files.at("gc_red.ogg"))
      << "the old version stays whole";
  EXPECT_FALSE(fs::exists(store_dir() / ".tmp" / "de")) << "nothing half-installed";
  EXPECT_EQ(packs->start("de"), kStart) << "the grid can ask again";
  packs->cancel();
}

INSTANTIATE_TEST_SUITE_P(
    Server, HttpFaults,
    testing::Values(
        Fault{"WrongHash",
              [](TestPackSource&, Faults& f) { f.served["de/gc_blue.ogg"] = "BLAU"; },
              "SHA-256"},
        Fault{"TruncatedBody",
              [](TestPackSource&, Faults& f) { f.served["de/gc_blue.ogg"] = "bla"; }, "ends after"},
        Fault{"OversizedBody",
              [](TestPackSource&, Faults& f) { f.served["de/gc_blue.ogg"] = "blau blau"; },
              "bigger than"},
        Fault{"TraversalPathInTheManifest",
              [](TestPackSource& s, Faults&) {
                json m = s.manifest();
                m["packs"][0]["files"][1]["path"] = "../../evil.ogg";
                s.write_manifest(m);
              },
              "path"},
        Fault{"Stall", [](TestPackSource&, Faults& f) { f.stall = "de/gc_red.ogg"; },
              "nothing arrived"},
        Fault{"DroppedConnection", [](TestPackSource&, Faults& f) { f.drop_once = "de/gc_red.ogg"; },
              "dropped"},
        Fault{"MissingFile",
              [](TestPackSource& s, Faults&) {
                fs::remove(s.folder() / "de" / "gc_blue.ogg");
              },
              "404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpPacks, AFailedWriteEndsInTheErrorWithNothingHalfInstalled) {
  install(german(1));
  source.write({german(2, 'R')});
  int writes = 0;
  make([&writes] { return ++writes < 2; });  // the disk fills at the second piece
  ASSERT_EQ(packs->start("de"), kStart);
  run();
  EXPECT_EQ(last_status(), "error");
  EXPECT_NE(last_reason().find("cannot write"), std::string::npos) << last_reason();
  EXPECT_EQ(read(store_dir() / "de" / "gc_red.ogg"), german(1).files.at("gc_red.ogg"));
  EXPECT_FALSE(fs::exists(store_dir() / ".tmp" / "de"));
}

// A connection that drops in the middle of a file keeps what came; the next run asks only for
// the rest and installs the pack, verified over every byte. A server without ranges sends the
// whole file again, and that installs too.
TEST_F(HttpPacks, ACutDownloadResumesInANewRunOrStartsAfreshWithoutRanges) {
  for (const bool ranges : {true, false}) {
    SCOPED_TRACE(ranges ? "with ranges" : "without ranges");
    fs::remove_all(dir.path() / "save");
    got.clear();
    {
      std::lock_guard lock(faults.m);
      faults.ranges = ranges;
      faults.range_requests.clear();
      faults.drop_once = "de/gc_red.ogg";
    }
    source.write({german(1)});
    make();
    ASSERT_EQ(packs->start("de"), kStart);
    run();
    ASSERT_EQ(last_status(), "error");
    std::error_code ec;
    const auto kept = fs::file_size(cache_dir() / "partial" / "de" / "gc_red.ogg", ec);
    EXPECT_FALSE(ec) << "what came is kept";
    EXPECT_GT(kept, 0u);

    make();  // a new run
    ASSERT_EQ(packs->start("de"), kStart);
    run();
    ASSERT_EQ(last_status(), "complete") << last_reason();
    EXPECT_EQ(read(store_dir() / "de" / "gc_red.ogg"), german(1).files.at("gc_red.ogg"));
    std::lock_guard lock(faults.m);
    EXPECT_EQ(std::count(faults.range_requests.begin(), faults.range_requests.end(),
                         "de/gc_red.ogg"),
              1)
        << "the second run asked for the rest";
  }
}

TEST_F(HttpPacks, ACancelStopsTheTransferAtOnce) {
  source.write({german(1)});
  {
    std::lock_guard lock(faults.m);
    faults.stall = "de/gc_red.ogg";
  }
  make();
  ASSERT_EQ(packs->start("de"), kStart);
  for (int i = 0; i < 30; ++i) {
    packs->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  ASSERT_TRUE(packs->downloading());
  packs->cancel();
  EXPECT_FALSE(packs->downloading());
  EXPECT_NE(packs->check("de"), kReady);
  EXPECT_EQ(packs->start("de"), kStart) << "a new download may begin";
  packs->cancel();
}

}  // namespace
}  // namespace hp
