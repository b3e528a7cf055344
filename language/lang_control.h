#pragma once
// The language screen's controller: lays out a flag button for every language the pack service
// lists (the current or suggested language first, then the ones on the device with English and
// Russian, then the ones still to be fetched), downloads a pack with a progress bar, and on a
// first run tries the device's language by itself.
//
// States: choosing (the grid) and downloading (the buttons are gone and the bar is drawn,
// `load`). A download that completes opens the menu in its language; one that fails brings the
// grid back with the "start_lang" dialog (first run) or the "no_inet" dialog.
#include <string>
#include <vector>

#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

// The language `code` becomes the game's (saved at once), and the menu comes with a fade.
void choose_language(Game& game, const std::string& code);

class lang_control : public Entity {
 public:
  HP_ENTITY(lang_control)

  static constexpr int kBuildGrid = 0;       // user event: lays out the flag buttons again
  static constexpr int kRecheckNetwork = 0;  // timer: tells the flags whether the device is online
  void on_create() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_async(const nlohmann::json& data) override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // The "start_lang" dialog's retry: starts the download of the device's language when it is
  // listed; true when it started.
  bool retry_download();
  // Starts the download of `code` at the pack service; true when it started (the grid is then
  // gone and the bar shows).
  bool start_download(const std::string& code, bool automatic);

  std::vector<std::string> lang_list;
  std::string pending_loc;
  double dl_size = 100;
  double dl = 0;
  bool load = false;

 private:
  void build_grid();
  void remove_buttons();
  bool listed(const std::string& code) const;
  void open_start_lang();
  void on_complete();
  void on_error();
};

// The language screen's creation code: fits the view and reports the entry.
void rm_langSel_create(Game& game);

}  // namespace hp
