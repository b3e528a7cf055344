#pragma once
// A dialog's message: a shared text image drawn tinted; the text image is its touch area.
#include "input/mtObj.h"
#include "ui/dialog_layout.h"

namespace hp {

class dlg_text : public mtObj {
 public:
  HP_ENTITY(dlg_text)
  void on_create() override;
  void on_draw() override;
  void on_press() override { layout.press(*this); }
  void on_step() override { layout.follow(*this, game<Game>()); }
  void on_release_anywhere() override { layout.release(); }
  void describe(nlohmann::json& fields) const override;

  double ind = 0;
  ImageId spr_text = kNoImage;
  uint32_t col = 0xFFFFFF;  // blue-green-red
  LayoutHandle layout{DialogTable::text};
};

}  // namespace hp
