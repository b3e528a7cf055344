#pragma once
// The lighter button: the same dip and alignment, but no sound, no freezing and no locking of
// other buttons; it clicks (user event kClick) when its dip completes.
#include "input/mtObj.h"
#include "ui/press_dip.h"

namespace hp {

class btn_text : public mtObj {
 public:
  HP_ENTITY(btn_text)

  static constexpr int kClick = 15;  // user event: the press dip is over, the button acts

  void on_press() override;
  void on_step() override;
  void on_room_start() override;
  void describe(nlohmann::json& fields) const override;

  PressDip dip;
  bool btn_auto_align = true;
  double btn_align_type = 0;
};

}  // namespace hp
