#pragma once
// One-finger dragging of game pieces. A piece that can be dragged carries this bookkeeping
// (under the game's names) beside its touchable base:
//   `md`            held by a finger;
//   `mdx`, `mdy`    the offset from the finger to the piece, kept while it is held;
//   `pick_x/pick_y` the touch point it was picked up at (a wrong drop walks back to it);
//   `m_block`       another piece is held: presses are ignored, so one finger drags at a time.
// A held piece that runs into an edge wall, the back button or the ad zone is let go there
// exactly as by a release (let_go_here), and the finger that held it holds nothing any more:
// lifting it later does nothing.
#include "input/mtObj.h"

namespace hp {

class Game;

class FingerDrag {
 public:
  virtual ~FingerDrag() = default;
  bool md = false;
  double mdx = 0, mdy = 0;
  double pick_x = 0, pick_y = 0;
  bool m_block = false;

  // Adds `md`, `mdx` and `mdy` to the state answer's fields (every dragged piece shows them).
  void describe_hold(nlohmann::json& fields) const { HP_FIELDS(fields, md, mdx, mdy); }
};

// Takes hold of `piece` at the touch point (tx, ty): held, picked up there, with its offset.
void grab(FingerDrag& d, const Entity& piece, double tx, double ty);
// Moves a held piece with its finger, keeping the offset.
void follow_finger(const FingerDrag& d, Entity& piece, double fx, double fy);
// Sets `m_block` on every draggable piece of the screen (the one picked up included).
void block_pieces(Game& game, bool on);
// A held piece is let go where it is: the dispatcher forgets its finger and the piece's own
// release runs. False (and nothing done) when it was not held.
bool let_go_here(FingerDrag& d, mtObj& piece);

}  // namespace hp
