/*
 * Places pieces by trial: place() redraws one piece until the rule no longer calls it blocked, and
 * lay_out() repeats whole passes until one places them all. Later pieces have to fit around
 * earlier ones, so a failure restarts everything. The restart counter belongs to the caller and is
 * not reset here.
 */
#include "games/kit/random_layout.h"

#include <cmath>

#include "core/routines.h"
#include "core/screen_flow.h"

namespace hp {

namespace {

// Puts the piece somewhere in its ranges until it is clear; false when it never was.
bool place(Game& game, Entity& piece, const LayoutRule& rule) {
  const std::optional<Rect> box = piece.bbox();
  const double w = box ? box->right - box->left : 0;
  const double h = box ? box->bottom - box->top : 0;
  const LayoutRanges r = rule.ranges(piece, w, h);
  Random& rnd = game.random();
  // Rounds inward to stay within the range: 10.2 to 20.7 draws from 11 to 20.
  const auto draw = [&](const DrawRange& range) {
    return static_cast<double>(rnd.irandom_range(static_cast<int64_t>(std::ceil(range.lo)),
                                                 static_cast<int64_t>(std::floor(range.hi))));
  };
  for (int draws = 1;; ++draws) {
    piece.x = draw(draws == 1 || !r.x_redraw ? r.x : *r.x_redraw);
    piece.y = draw(r.y);
    if (!rule.blocked(piece)) return true;
    // Tested after the draw, so the 1001st blocked position ends the search.
    if (draws > kMaxDraws) return false;
  }
}

}  // namespace

bool lay_out(Game& game, const std::vector<Entity*>& pieces, const LayoutRule& rule,
             double& rel_cnt, bool& nes) {
  for (;;) {
    // Parks every piece first, or positions left from the failed pass would still block.
    for (Entity* p : pieces) p->x = p->y = kOutOfTheWay;
    nes = false;
    for (Entity* p : pieces) {
      if (place(game, *p, rule)) continue;
      dlog(game, kLayoutWarning);
      nes = true;
    }
    if (!nes) return true;
    rel_cnt += 1;
    if (rel_cnt > kMaxRestarts) {
      dlog(game, rule.error_line);
      room_goto_ext(game, rm_menu, kPush, true);
      return false;
    }
  }
}

}  // namespace hp
