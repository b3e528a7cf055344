/*
 * Drags a piece by an offset fixed at the grab, so its centre does not jump to the finger.
 */
#include "games/kit/finger_drag.h"

namespace hp {

void grab(FingerDrag& d, const Entity& piece, double tx, double ty) {
  d.md = true;
  d.pick_x = tx;
  d.pick_y = ty;
  // A piece at x 300 grabbed at 310 stores -10; with the finger at 400 it then stands at 390.
  d.mdx = piece.x - tx;
  d.mdy = piece.y - ty;
}

void follow_finger(const FingerDrag& d, Entity& piece, double fx, double fy) {
  piece.x = fx + d.mdx;
  piece.y = fy + d.mdy;
}

void block_pieces(Game& game, bool on) {
  for (FingerDrag* d : game.all<FingerDrag>()) d->m_block = on;
}

bool let_go_here(FingerDrag& d, mtObj& piece) {
  if (!d.md) return false;
  piece.mt_devId_p = -1;
  piece.mt_over = false;
  piece.on_release_anywhere();
  return true;
}

}  // namespace hp
