#pragma once
// A dialog button: the button dip, then its action; its label is a shared text image drawn in
// the dialogs' blue over its picture.
#include "ui/btn.h"
#include "ui/dialog_layout.h"
#include "ui/dialog_table.h"

namespace hp {

class dlg_btn : public btn {
 public:
  HP_ENTITY(dlg_btn)
  void on_create() override;
  void on_user(int n) override;
  void on_draw() override;
  void on_press() override;
  void on_step() override;
  void on_release_anywhere() override { layout.release(); }
  void describe(nlohmann::json& fields) const override;

  double ind = 0;
  double label_scale = 1;  // the label shrunk to fit the button
  DialogAction use = DialogAction::none;
  LayoutHandle layout{DialogTable::btn};
};

}  // namespace hp
