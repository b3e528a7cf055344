#pragma once
// The parental corner's music switch: a two-frame picture that does not animate (frame 0 off,
// frame 1 on, following the global `music`). While sound is off it does nothing at all.
#include "parental/btnSwitch.h"

namespace hp {

class btnMusic : public btnSwitch {
 public:
  HP_ENTITY(btnMusic)
  void on_create() override;
  void on_user(int n) override;

  // The switch's action, as a tap runs it: flips `music` (only while sound is on), saves it,
  // sends its event and starts or stops the menu music. The sound switch runs it too.
  static void toggle(Game& game);
};

// Starts the menu music, looped, unless it plays already (the sound playback refuses it while
// a switch is off), or stops it.
void menu_music_follow(Game& game, bool on);

}  // namespace hp
