#include "app/session.h"

#include <cstdio>

#include "services/outside/desktop_ads.h"
#include "services/outside/desktop_analytics.h"
#include "services/outside/desktop_remote_config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/rooms.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_platform.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsFile = "config/product.json";

// The directory of the running program; empty when the system does not say.
fs::path program_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool holds_data(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / kSettingsFile, ec);
}

bool read_text(const fs::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    error = "cannot read \"" + file.string() + "\": it is a directory";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read \"" + file.string() + "\": " + std::strerror(errno);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

std::string room_names(const Game& game) {
  std::string names;
  for (RoomId r = 0; r < kRoomCount; ++r) names += (r ? ", " : "") + game.room_name(r);
  return names;
}

}  // namespace

std::unique_ptr<Session> Session::create(const Options& options, std::string& error, int& status) {
  std::unique_ptr<Session> s(new Session(options));
  ProductSettings settings;
  status = kStatusFailure;
  if (!s->find_data_dir(error)) return nullptr;
  if (!s->load_settings(settings, error, status)) return nullptr;
  if (!s->open_storage(error) || !s->open_trace(error) || !s->make_platform(settings, error)) {
    status = kStatusFailure;
    return nullptr;
  }
  if (!s->make_game(std::move(settings), error)) {
    status = kStatusUsage;
    return nullptr;
  }
  status = 0;
  return s;
}

Session::~Session() = default;

bool Session::find_data_dir(std::string& error) {
  if (options_.data_dir) {
    data_dir_ = *options_.data_dir;
    if (holds_data(data_dir_)) return true;
    error =
        "--data-dir \"" + data_dir_.string() + "\" holds no game data (no " + kSettingsFile + ")";
    return false;
  }
  const fs::path exe_dir = program_dir();
  const std::vector<fs::path> candidates = {exe_dir / "data", exe_dir / ".." / "share" / "huepals"};
  for (const fs::path& dir : candidates) {
    if (!exe_dir.empty() && holds_data(dir)) {
      data_dir_ = dir.lexically_normal();
      return true;
    }
  }
  error = "cannot find the game's data: looked for " + std::string(kSettingsFile) + " in \"" +
          candidates[0].string() + "\" and \"" + candidates[1].string() +
          "\"; give the data directory with --data-dir";
  return false;
}

bool Session::load_settings(ProductSettings& settings, std::string& error, int& status) {
  status = kStatusFailure;
  if (!settings.load_defaults(data_dir_ / kSettingsFile, error)) return false;
  if (!options_.config) return true;
  status = kStatusUsage;
  std::string text;
  if (!read_text(*options_.config, text, error)) {
    error = "--config: " + error;
    return false;
  }
  if (!settings.apply_overrides(text, error)) {
    error = "--config \"" + options_.config->string() + "\": " + error;
    return false;
  }
  return true;
}

bool Session::open_storage(std::string& error) {
  storage_ = Storage(options_.save_dir ? *options_.save_dir : Storage::default_root());
  return storage_.open(error);
}

bool Session::open_trace(std::string& error) {
  return !options_.trace || trace_.open(*options_.trace, error);
}

bool Session::make_platform(const ProductSettings& settings, std::string& error) {
  if (options_.headless) {
    platform_ = std::make_unique<HeadlessPlatform>(options_.window_w, options_.window_h, data_dir_);
    return true;
  }
  SdlOptions sdl;
  sdl.width = options_.window_w;
  sdl.height = options_.window_h;
  sdl.fullscreen = options_.fullscreen;
  sdl.data_dir = data_dir_;
  sdl.title = settings.get_string("window_title", sdl.title);
  std::unique_ptr<SdlPlatform> window = SdlPlatform::create(sdl, error);
  if (!window) return false;
  sdl_ = window.get();
  platform_ = std::move(window);
  return true;
}

WorldServices Session::services(ProductSettings settings) {
  WorldServices s;
  s.platform = platform_.get();
  s.trace = &trace_;
  s.storage = &storage_;
  s.device.platform = options_.platform;
  s.device.language = options_.device_language;
  s.device.network = !options_.offline;
  s.device.simulated_clock = options_.headless || options_.clock.has_value();
  s.device.clock_start = options_.clock.value_or(CivilTime{2026, 6, 1, 9, 0, 0});
  s.settings = std::move(settings);
  s.data_dir = data_dir_;
  s.dev = options_.dev;
  s.seed_fixed = options_.seed.has_value();
  s.seed = options_.seed.value_or(0);
  return s;
}

bool Session::make_game(ProductSettings settings, std::string& error) {
  game_ = std::make_unique<Game>(services(std::move(settings)));
  if (options_.launch) {
    const RoomId room = game_->room_id(*options_.launch);
    if (room == kNoRoom) {
      error = "--launch: there is no room \"" + *options_.launch +
              "\" (rooms: " + room_names(*game_) + ")";
      return false;
    }
    if (room == rm_gallery && !options_.dev) {
      error = "--launch: rm_gallery is a development screen; add --dev";
      return false;
    }
    game_->launch_room = room;
  }
  connect_services();
  game_->start(rm_start);
  return true;
}

void Session::connect_services() {
  Game* game = game_.get();
  const ProductSettings& settings = game->settings();
  AnalyticsSettings analytics;
  analytics.collector_url = settings.get_string("analytics_collector_url");
  const double log_max = settings.get_number("analytics_log_max_bytes", 0);
  if (std::isfinite(log_max) && log_max > 0)
    analytics.log_max_bytes = static_cast<uint64_t>(std::min(log_max, 1e15));
  // The service's messages go to standard error; the debug output is the game's own.
  AnalyticsMessages messages;
  messages.error = [](const std::string& m) { std::fprintf(stderr, "analytics: %s\n", m.c_str()); };
  messages.debug = messages.error;
  game->analytics = std::make_unique<DesktopAnalytics>(
      &storage_,
      AnalyticsContext{[game] { return game->device().datetime_now(); },
                       [game] { return game->g.run_count; }},
      analytics, messages);
  game->remote_config = std::make_unique<DesktopRemoteConfig>(
      &storage_, settings.get_string("remote_config_source"), data_dir_,
      [game](nlohmann::json n) { game->post(std::move(n)); });
  // The ad-free edition has no ad service at all: nothing is ever asked for.
  if (!settings.get_bool("ads_free_edition")) {
    game->ads = std::make_unique<DesktopAds>(*game, DesktopAdsSettings::from(settings));
    game->ads->set_trace([game](const char* call, nlohmann::json args) {
      game->trace_event("ad", {{"call", call}, {"args", std::move(args)}});
    });
  }
}

World& Session::world() {
  return *game_;
}

bool Session::finished() const {
  return window_closed_ || game_->quitting();
}

void Session::step() {
  if (finished()) return;
  if (sdl_ && !sdl_->pump_events(*game_)) {
    window_closed_ = true;
    return;
  }
  game_->run_frame();
  write_due_screenshots();
}

void Session::write_due_screenshots() {
  for (const ScreenshotRequest& shot : options_.screenshots) {
    if (shot.frame != game_->frame()) continue;
    std::string error;
    if (platform_->save_screenshot(shot.path, error)) continue;
    std::fprintf(stderr, "huepals: the screenshot of frame %lld: %s\n",
                 static_cast<long long>(shot.frame), error.c_str());
    ++failed_screenshots_;
  }
}

int Session::run() {
  const auto done = [this] {
    return finished() || (options_.frames && game_->frames_run() >= *options_.frames);
  };
  while (!done()) {
    step();
    if (sdl_ && !done()) sdl_->wait_next_frame();
  }
  return failed_screenshots_ ? kStatusFailure : 0;
}

}  // namespace hp
