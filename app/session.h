#pragma once
// One run of the game, built from the command line: the data directory, the product settings
// (the data's config/product.json, then the --config members), the private storage area, the
// trace, the backend (headless or SDL), the device, and the game itself, started in rm_start.
//
// Where the data is: --data-dir, else `<program dir>/data` (a binary run from the build tree),
// else `<program dir>/../share/huepals` (an installed one). A directory counts when it holds
// config/product.json.
//
// The product settings of the machine (/etc/huepals/config.json, for a school's computers) come
// between the data's and --config's, in the same form as --config.
//
// One run at a time uses a save folder (app/instance_lock.h): a second launch on the same folder
// is refused with status 1 and brings the first one's window to the front.
//
// A window played by a person (not under --headless, --control or --frames) pauses while it is
// minimised or hidden, and while it has lost the focus when the product setting
// "pause_on_focus_loss" says so; it opens as the last such run left it (app/window_memory.h)
// unless --window or --fullscreen say otherwise, and takes the desktop's language as the
// device language unless --device-language gives one.
//
// The clock is simulated under --headless (and whenever --clock is given, so a window can be
// reviewed at a chosen date), starting at --clock or 09:00 on 1 June 2026.
//
// Tests use a session in-process: build one from Options with --headless and a temporary
// --save-dir, then step() it; nothing here keeps process-wide state.
#include <filesystem>
#include <memory>
#include <string>

#include "app/instance_lock.h"
#include "app/options.h"
#include "core/game.h"
#include "platform/driver/control.h"
#include "runtime/platform.h"
#include "runtime/storage.h"
#include "runtime/trace.h"

namespace hp {

class SdlPlatform;

class Session : public ControlTarget {
 public:
  // Exit statuses of a run that cannot start.
  static constexpr int kStatusFailure = 1;  // missing data, storage, trace or window
  static constexpr int kStatusUsage = 2;    // a bad --config file or --launch room

  // Builds everything for one run. On failure returns null with a message and the exit status.
  static std::unique_ptr<Session> create(const Options& options, std::string& error, int& status);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One frame: the window's events first (SDL), then the world's frame, then any --screenshot
  // due at that frame. Does nothing once the run is finished, and runs no frame while the
  // window is paused.
  void step() override;
  // True once the game ended itself or its window was closed.
  bool finished() const override;
  World& world() override;

  // The normal loop: with SDL, 30 frames a second until the window closes or the game ends;
  // headless, as fast as it can until the game ends. Both stop after --frames frames.
  // Returns the exit status: 0, or 1 when a --screenshot could not be written.
  int run();

  Game& game() { return *game_; }
  Platform& platform() { return *platform_; }
  const Options& options() const { return options_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  // How many --screenshot files could not be written (each was reported on standard error).
  int failed_screenshots() const { return failed_screenshots_; }

 private:
  explicit Session(const Options& options) : options_(options) {}
  bool find_data_dir(std::string& error);
  bool load_settings(ProductSettings& settings, std::string& error, int& status);
  bool open_storage(std::string& error);
  bool lock_save_folder(std::string& error);
  // Played by a person: the window pauses when away and is remembered for the next run.
  bool played_by_person() const;
  void show_window_when_asked();
  bool open_trace(std::string& error);
  bool make_platform(const ProductSettings& settings, std::string& error);
  WorldServices services(ProductSettings settings);
  bool make_game(ProductSettings settings, std::string& error);
  // The game's outside services: analytics and remote configuration, from the settings.
  void connect_services();
  // The language packs: the product setting "packs_source" as the source.
  void connect_packs();
  void write_due_screenshots();

  Options options_;
  std::filesystem::path data_dir_;
  Trace trace_;
  Storage storage_;
  InstanceLock lock_;
  int64_t steps_ = 0;
  std::unique_ptr<Platform> platform_;
  SdlPlatform* sdl_ = nullptr;  // the platform, when it is the SDL window
  // Last, so it goes first: the game still uses the services while it is torn down.
  std::unique_ptr<Game> game_;
  bool window_closed_ = false;
  int failed_screenshots_ = 0;
};

}  // namespace hp
