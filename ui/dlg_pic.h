#pragma once
// A dialog's picture; in the layout tool it can be dragged.
#include "input/mtObj.h"
#include "ui/dialog_layout.h"

namespace hp {

class dlg_pic : public mtObj {
 public:
  HP_ENTITY(dlg_pic)
  void on_create() override;
  void on_press() override { layout.press(*this); }
  void on_step() override { layout.follow(*this, game<Game>()); }
  void on_release_anywhere() override { layout.release(); }
  void describe(nlohmann::json& fields) const override;

  double ind = 0;
  LayoutHandle layout{DialogTable::pic};
};

}  // namespace hp
