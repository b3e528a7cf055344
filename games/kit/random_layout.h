#pragma once
// The random layout of a game's pieces, with redraws. Every piece in turn is put at a random
// whole-number position; while it would overlap something it must keep clear of, it is drawn
// again (in a narrower x range where the game has one). After more than 1000 draws for one
// piece the pass logs "WARNING! Not enough space in room for shapes! Relocating...", leaves
// that piece where it is and goes on; a pass that gave up on a piece starts again from the
// beginning. The restarts count over the whole visit of the screen: once more than 26 have been
// needed the game logs its error line and goes back to the menu (a push, cached images freed).
//
// Each game gives its ranges (they depend on the piece's own size), what a piece must not
// overlap, and its error line; the counter of restarts and the flag of the current pass are the
// game controller's own fields (`rel_cnt`, `nes`).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"

namespace hp {

// Whole numbers from lo to hi, both included.
struct DrawRange {
  double lo = 0, hi = 0;
};

// Where one piece may be drawn: w and h are its collision box's width and height.
struct LayoutRanges {
  DrawRange x, y;
  std::optional<DrawRange> x_redraw;  // the x range of every draw after the first
};

struct LayoutRule {
  std::function<LayoutRanges(const Entity& piece, double w, double h)> ranges;
  // Whether the piece, where it stands now, overlaps something it must keep clear of (the
  // other pieces are out of the way until their turn comes).
  std::function<bool(const Entity& piece)> blocked;
  std::string error_line;  // logged when the game gives up
};

inline constexpr int kMaxDraws = 1000;   // draws for one piece before a pass gives up on it
inline constexpr int kMaxRestarts = 26;  // restarts in one visit before the game gives up
inline constexpr double kOutOfTheWay = -1024;
inline constexpr const char* kLayoutWarning =
    "WARNING! Not enough space in room for shapes! Relocating...";

// Lays out `pieces`. Returns false when the game has given up and is going back to the menu.
bool lay_out(Game& game, const std::vector<Entity*>& pieces, const LayoutRule& rule,
             double& rel_cnt, bool& nes);

// Whether `piece`'s collision box overlaps that of any living entity of type T other than
// itself (touching counts).
template <class T>
bool overlaps_any(const Game& game, const Entity& piece) {
  const std::optional<Rect> box = piece.bbox();
  if (!box) return false;
  for (const T* other : game.all<T>()) {
    if (static_cast<const Entity*>(other) == &piece) continue;
    const std::optional<Rect> b = other->bbox();
    if (b && box->overlaps(*b)) return true;
  }
  return false;
}

}  // namespace hp
