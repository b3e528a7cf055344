#pragma once
// A dialog: a framed panel in the middle of the screen over a dimmed, touch-blocking layer,
// with a picture, a message and buttons, built one frame after it is opened from its `name`.
// The frame itself takes presses, so a press on the panel between its elements does not
// close it.
#include <string>

#include "input/mtObj.h"

namespace hp {

class dlg : public mtObj {
 public:
  HP_ENTITY(dlg)

  static constexpr int kClose = 0;         // user event: closes every dialog
  static constexpr int kBuild = 1;         // user event: lays out its elements from its name
  static constexpr int kDelayedBuild = 1;  // timer: builds it the frame after it opened
  static constexpr int kToastAgain = 2;    // timer: it may show a toast again
  void on_create() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_back_key() override;
  void on_step() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  std::string name;
  EntityRef scr;  // its screen locker
  EntityRef ist;  // its close button
  bool toast = true;

 private:
  void close();
  void build();
  void fit_texts();
};

// Opens a dialog by name at the room's centre.
dlg* open_dialog(Game& game, const std::string& name);

}  // namespace hp
