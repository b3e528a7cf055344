#pragma once
// The hint timer of a game screen. Each game arms it (timer kHint, in frames), re-arms it as the
// child plays and may switch it off (-1); when it fires it raises the hint flag `help` and arms
// itself again for 5 seconds, so an idle child gets a hint every 5 seconds.
//
// In a frame in which the flag is up, the timer acts in its end-frame update, after every
// per-frame update of that frame: the game's pieces have already reacted to the flag (a
// find-the-colour target has written where it stands), so the hand lands on them in the same
// frame whatever their creation order. It asks the screen's hint hook in the table of game
// screens where to point, creates the hand there and lowers the flag. It knows no game.
#include "runtime/entity.h"

namespace hp {

class Game;

inline constexpr int kHintFirst = 150;   // 5 s: the training game, when its Next button comes
inline constexpr int kHintStart = 240;   // 8 s: the other games at their start
inline constexpr int kHintRearm = 210;   // 7 s: after a move of the child
inline constexpr int kHintRepeat = 150;  // 5 s between hints while the child stays idle

class helper : public Entity {
 public:
  HP_ENTITY(helper)

  static constexpr int kHint = 0;  // timer: raises the hint flag and arms itself again

  void on_create() override;
  void on_timer(int n) override;
  void on_end_step() override;
  void on_draw() override {}

  void arm(int frames) { alarm[kHint] = frames; }
  void switch_off() { alarm[kHint] = -1; }
};

// Arms the screen's hint timer (when there is one).
void arm_hint(Game& game, int frames);
// Cancels a hint on show: lowers the flag and removes every hand.
void cancel_hint(Game& game);

}  // namespace hp
