// A 1 MiB language pack downloaded over HTTP from a server on the loopback address and
// installed, with frames running as a game's do (the pack service's frame step, then a pause
// for the rest of a 30-per-second frame). Reports the time to install and the longest frame
// step, which must stay far below a frame's 33 ms whatever the network does.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/outside/desktop_packs.h"
#include "services/outside/http_pack_source.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

std::string hex_sha256(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : digest) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Sixteen lines of 64 KiB each, as a pack of long voice lines would be.
struct OneMiBPack {
  std::map<std::string, std::string> files;  // path in the source -> bytes
  OneMiBPack() {
    std::mt19937 random(7);
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < 16; ++i) {
      std::string bytes(64 * 1024, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      const std::string path = "line_" + std::to_string(i) + ".ogg";
      entries.push_back({{"path", path}, {"size", bytes.size()}, {"sha256", hex_sha256(bytes)}});
      files["de/" + path] = std::move(bytes);
    }
    files["manifest.json"] =
        nlohmann::json{{"format", 1}, {"packs", {{{"name", "de"}, {"version", 1}, {"files", entries}}}}}
            .dump();
  }
};

void BM_HttpPackDownloadAndInstall(benchmark::State& state) {
  static const OneMiBPack pack;
  httplib::Server server;
  server.Get(R"(/(.+))", [](const httplib::Request& req, httplib::Response& res) {
    const auto it = pack.files.find(req.matches[1]);
    if (it == pack.files.end()) {
      res.status = 404;
      return;
    }
    res.set_content(it->second, "application/octet-stream");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
  const fs::path root =
      fs::temp_directory_path() / ("huepals-bench-packs-" + std::to_string(std::random_device{}()));

  double longest_step_ms = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    bool done = false, failed = false;
    DesktopPacksSettings settings;
    settings.bytes_per_frame = 256 * 1024;
    DesktopPacks packs(
        std::make_unique<HttpPackSource>(address, root / "cache"), root / "packs",
        root / "voice", settings, [] { return true; },
        [&](nlohmann::json n) {
          const std::string status = n.value("status", "");
          done = done || status == "complete";
          failed = failed || status == "error";
        },
        nullptr);
    state.ResumeTiming();
    packs.start("de");
    while (!done && !failed) {
      const auto t0 = std::chrono::steady_clock::now();
      packs.frame();
      const auto t1 = std::chrono::steady_clock::now();
      longest_step_ms =
          std::max(longest_step_ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
      ++frames;
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
    }
    if (failed) state.SkipWithError("the download failed");
  }
  server.stop();
  listener.join();
  fs::remove_all(root);
  state.counters["longest_frame_step_ms"] = longest_step_ms;
  state.counters["frames_per_install"] =
      static_cast<double>(frames) / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_HttpPackDownloadAndInstall)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace hp
