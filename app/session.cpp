/*
 * Builds one run step by step and then drives it. Creation goes through data folder, settings,
 * storage, lock, trace, platform and game in that order, as later steps use what earlier ones left
 * in the session, and the first failure ends it with a message and an exit status. After that
 * run() repeats step(), which takes the window's events before it runs a frame, and waits between
 * frames only when there is a window. A null sdl_ marks a run without one.
 */
#include "app/session.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/window_memory.h"
#include "app/wiring.h"
#include "core/rooms.h"
#include "core/routines.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/desktop_language.h"
#include "platform/sdl/sdl_platform.h"
#include "services/outside/desktop_ads.h"
#include "services/outside/desktop_analytics.h"
#include "services/outside/desktop_packs.h"
#include "services/outside/desktop_remote_config.h"
#include "services/outside/folder_pack_source.h"
#include "services/outside/http_pack_source.h"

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
  // Opening a directory as a stream can succeed on Linux, with only the reading failing, so
  // without this test a directory would come back as empty text.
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
  // Storage comes before the lock, which is taken on its root, and the lock before the trace and
  // the window, so a refused second launch opens neither. The status is set again below because
  // load_settings leaves kStatusUsage behind even when it succeeds.
  if (!s->open_storage(error) || !s->lock_save_folder(error) || !s->open_trace(error) ||
      !s->make_platform(settings, error)) {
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
  // A directory given by hand is never replaced by a fallback: a wrong one ends the run instead of
  // quietly using other data.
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
    // With an empty exe_dir the candidates would be relative ("data") and so depend on the working
    // directory; they are skipped then.
    if (!exe_dir.empty() && holds_data(dir)) {
      // Turns "/usr/bin/../share/huepals" into "/usr/share/huepals" without asking the disk.
      data_dir_ = dir.lexically_normal();
      return true;
    }
  }
  error = "cannot find the game's data: looked for " + std::string(kSettingsFile) + " in \"" +
          candidates[0].string() + "\" and \"" + candidates[1].string() +
          "\"; give the data directory with --data-dir";
  return false;
}

// The status is set ahead of each stage, so a plain return false carries the right one: 1 for the
// data's own settings, 2 for either override file.
bool Session::load_settings(ProductSettings& settings, std::string& error, int& status) {
  status = kStatusFailure;
  if (!settings.load_defaults(data_dir_ / kSettingsFile, error)) return false;
  status = kStatusUsage;
  std::error_code ec;
  const fs::path& machine = options_.system_config;
  // The machine's file may be absent, and a failed lookup counts as absent too. A --config file
  // gets no such test, so a missing one is an error.
  if (!machine.empty() && fs::exists(machine, ec)) {
    std::string text;
    if (!read_text(machine, text, error)) return false;
    if (!settings.apply_overrides(text, error)) {
      error = "the machine's product settings \"" + machine.string() + "\": " + error;
      return false;
    }
  }
  if (!options_.config) return true;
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

bool Session::lock_save_folder(std::string& error) {
  switch (lock_.take(storage_.root(), error)) {
    case InstanceLock::Outcome::Taken:
      return true;
    case InstanceLock::Outcome::Failed:
      return false;
    case InstanceLock::Outcome::Busy:
      break;
  }
  // The running instance finds this request through show_asked() in show_window_when_asked(). The
  // holder's process number may be unknown, and the message then leaves it out.
  InstanceLock::ask_to_show(storage_.root());
  const std::optional<long> pid = InstanceLock::holder(storage_.root());
  error = "Hue Pals is already running" +
          (pid ? " (process " + std::to_string(*pid) + ")" : std::string()) +
          " with its saved data in \"" + storage_.root().string() +
          "\"; its window has been asked to come to the front";
  return false;
}

// Tests whether --frames was given, not its value, so even --frames 0 counts as an automated run.
bool Session::played_by_person() const {
  return !options_.headless && !options_.control && !options_.frames;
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
  // --window sets aside the whole remembered place, full screen included. Without it the two
  // full-screen wishes add up: --fullscreen over a remembered 1600x900 window opens full screen.
  if (!options_.window_given) {
    if (const std::optional<WindowPlace> last = load_window_place(storage_)) {
      sdl.width = last->width;
      sdl.height = last->height;
      sdl.fullscreen = sdl.fullscreen || last->fullscreen;
    }
  }
  sdl.data_dir = data_dir_;
  sdl.title = settings.get_string("window_title", sdl.title);
  sdl.pause_when_away = played_by_person();
  sdl.pause_on_focus_loss = settings.get_bool("pause_on_focus_loss", true);
  sdl.mute = options_.mute;
  sdl.hide_cursor = options_.nocursor;
  std::unique_ptr<SdlPlatform> window = SdlPlatform::create(sdl, error);
  if (!window) return false;
  // Taken before the move, while the SDL type is still known. platform_ owns the object; sdl_ only
  // points at it.
  sdl_ = window.get();
  platform_ = std::move(window);
  return true;
}

// Hands out pointers to the session's own members, so platform_, trace_ and storage_ must outlive
// the game that receives them.
WorldServices Session::services(ProductSettings settings) {
  WorldServices s;
  s.platform = platform_.get();
  s.trace = &trace_;
  s.storage = &storage_;
  s.device.platform = options_.platform;
  s.device.language = options_.device_language;
  // A window on the desktop speaks the desktop's language; headless runs stay reproducible.
  if (sdl_ && !options_.device_language_given && options_.platform == PlatformType::Desktop)
    s.device.language = desktop_language();
  s.device.network = !options_.offline;
  s.device.simulated_clock = options_.headless || options_.clock.has_value();
  s.device.clock_start = options_.clock.value_or(CivilTime{2026, 6, 1, 9, 0, 0});
  s.settings = std::move(settings);
  s.data_dir = data_dir_;
  s.dev = options_.dev;
  // Tells --seed=0 from no seed at all, since both leave 0 in the seed below.
  s.seed_fixed = options_.seed.has_value();
  s.seed = options_.seed.value_or(0);
  return s;
}

bool Session::make_game(ProductSettings settings, std::string& error) {
  // The hp:: is needed: inside the class the plain name finds this member function instead of the
  // free one. Rooms are registered in that call, so --launch can only be checked after it.
  game_ = hp::make_game(services(std::move(settings)));
  if (options_.launch) {
    const RoomId room = game_->room_id(*options_.launch);
    if (room == kNoRoom) {
      error = "--launch: there is no room \"" + *options_.launch +
              "\" (rooms: " + room_names(*game_) + ")";
      return false;
    }
    if (room == rm_start || room == rm_free_res) {
      error = "--launch: " + *options_.launch +
              (room == rm_start ? " is start-up itself" : " only lies between two screens") +
              "; name the screen to go to";
      return false;
    }
    if (room == rm_gallery && !options_.dev) {
      error = "--launch: rm_gallery is a development screen; add --dev";
      return false;
    }
    // Only noted here; the game still begins in rm_start. The services are connected before
    // start() so that they are in place when the first room begins.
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
  // An absent, infinite, zero or negative limit keeps the default of AnalyticsSettings. The cap
  // keeps the cast defined, as a double beyond the range of uint64_t has no valid conversion: 1e30
  // becomes 1e15.
  if (std::isfinite(log_max) && log_max > 0)
    analytics.log_max_bytes = static_cast<uint64_t>(std::min(log_max, 1e15));
  // The service's messages go to standard error; the debug output is the game's own.
  AnalyticsMessages messages;
  messages.error = [](const std::string& m) { std::fprintf(stderr, "analytics: %s\n", m.c_str()); };
  messages.debug = messages.error;
  // The callbacks hold the bare game pointer, which works because the game owns the service that
  // calls them.
  game->analytics = std::make_unique<DesktopAnalytics>(
      &storage_,
      AnalyticsContext{[game] { return game->device().datetime_now(); },
                       [game] { return game->g.run_count; }},
      analytics, messages);
  game->remote_config = std::make_unique<DesktopRemoteConfig>(
      &storage_, settings.get_string("remote_config_source"), data_dir_,
      [game](nlohmann::json n) { game->post(std::move(n)); });
  connect_packs();
  // The ad-free edition has no ad service at all: nothing is ever asked for.
  if (!settings.get_bool("ads_free_edition")) {
    game->ads = std::make_unique<DesktopAds>(*game, DesktopAdsSettings::from(settings));
    game->ads->set_trace([game](const char* call, nlohmann::json args) {
      game->trace_event("ad", {{"call", call}, {"args", std::move(args)}});
    });
  }
}

void Session::connect_packs() {
  Game* game = game_.get();
  const ProductSettings& settings = game->settings();
  const std::string where = settings.get_string("packs_source");
  std::unique_ptr<PackSource> source;
  // Must come before the "://" test, which an http address would match as well. Another scheme or
  // an empty setting leaves the source null, and DesktopPacks is still built with it.
  if (HttpPackSource::speaks(where)) {
    HttpPackSourceSettings http;
    http.stall_seconds =
        static_cast<long>(std::max(1.0, settings.get_number("packs_stall_seconds", 15)));
    source = std::make_unique<HttpPackSource>(where, storage_.root() / "pack_cache", http);
  } else if (where.find("://") != std::string::npos) {
    std::fprintf(stderr, "packs: the pack source \"%s\" is neither a folder nor an http(s) address; no packs can be fetched\n",
                 where.c_str());
  } else if (!where.empty()) {
    // A relative folder is taken from the data directory, not from where the program was started.
    const fs::path folder = fs::path(where).is_absolute() ? fs::path(where) : data_dir_ / where;
    source = std::make_unique<FolderPackSource>(folder);
  }
  DesktopPacksSettings pack_settings;
  // At least one byte, so 0 or a negative setting becomes 1. The default of 16384 allows 491,520
  // bytes a second at 30 frames a second.
  pack_settings.bytes_per_frame =
      static_cast<size_t>(std::max(1.0, settings.get_number("packs_bytes_per_frame", 16384)));
  auto packs = std::make_unique<DesktopPacks>(
      std::move(source), storage_.root() / "packs", data_dir_ / "voice", pack_settings,
      [game] { return game->device().network(); },
      [game](nlohmann::json n) { game->post(std::move(n)); },
      [game](const std::string& line) { dlog(*game, line); });
  // The frame task keeps this bare pointer after ownership has moved to the game, so game->packs
  // must not be replaced while the task is registered.
  DesktopPacks* raw = packs.get();
  game->packs = std::move(packs);
  game->add_frame_task([raw] { raw->frame(); });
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
  // Asked before the pause check, so that a second launch can also bring a paused window forward.
  show_window_when_asked();
  // A paused step leaves before run_frame(), so the game does not advance and no screenshot is
  // looked at.
  if (sdl_ && sdl_->paused()) return;
  game_->run_frame();
  write_due_screenshots();
}

// Several requests for the same frame are all tried. A failed one is reported and counted for the
// exit status, but does not stop the run.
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

void Session::show_window_when_asked() {
  // About twice a second while playing; on every wake-up while paused (at most four a second).
  constexpr int64_t kEverySteps = 15;
  // The count goes up on paused steps too, because the increment stands before the pause test.
  // While playing, steps 15, 30, 45 and so on get through, half a second apart at 30 frames a
  // second.
  if (!sdl_ || (++steps_ % kEverySteps != 0 && !sdl_->paused())) return;
  if (lock_.show_asked()) sdl_->raise();
}

int Session::run() {
  // Tested before the first step, so --frames 0 runs nothing.
  const auto done = [this] {
    return finished() || (options_.frames && game_->frames_run() >= *options_.frames);
  };
  while (!done()) {
    step();
    // Without a window the loop goes straight on. The second done() saves a useless wait after the
    // last frame.
    if (!sdl_ || done()) continue;
    if (sdl_->paused())
      sdl_->wait_while_paused();
    else
      sdl_->wait_next_frame();
  }
  // Automated runs leave the remembered place alone. A failed save does not change the exit
  // status.
  if (sdl_ && played_by_person()) save_window_place(storage_, sdl_->place());
  return failed_screenshots_ ? kStatusFailure : 0;
}

}  // namespace hp
