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
  void close();  // user event 0
  void build();  // user event 1
  void fit_texts();
};

// Opens a dialog by name at the room's centre.
dlg* open_dialog(Game& game, const std::string& name);

}  // namespace hp
