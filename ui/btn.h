#pragma once
// The base of every tappable control. A press plays the click sound and dips the button to
// 95% of its size and back over nine frames, with every other button locked meanwhile; only
// then does it act, in its click (user event kClick), which derived types define.
#include "input/mtObj.h"
#include "ui/press_dip.h"

namespace hp {

class btn : public mtObj {
 public:
  HP_ENTITY(btn)

  static constexpr int kClick = 15;      // user event: the press dip is over, the button acts
  static constexpr int kConfirmed = 14;  // user event: a right answer to the parental question
  void on_press() override;
  void on_step() override;
  void on_room_start() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  // Every button's mt_enable, this one's included.
  static void enable_all(Game& game, bool on, const btn* except = nullptr);

  ImageId spr = kNoImage;  // a text image some derived buttons draw over themselves
  uint32_t col = 0xFFFFFF;
  PressDip dip;
  bool btn_frozen = false;
  bool btn_auto_align = true;
  double btn_align_type = 0;
  // Whether a press plays the click sound (the age gate's confirm button presses silently).
  bool btn_click = true;
};

}  // namespace hp
