/*
 * Changes headings and positions when wandering pieces meet walls, each other or an obstacle. For
 * a pair, bounce_off_piece writes into both Bouncers, and end_bounce_frame has to run after the
 * frame's collisions because it reads the stepCol they set. update_crowding only settles colskip;
 * the caller decides what a skipping piece does.
 */
#include "games/kit/wander.h"

#include "core/routines.h"

namespace hp {

void bounce_off_wall(Entity& piece, int pos, double push, Random& random) {
  // Per side: the direction of the push back in, and the heading the bounce mirrors against
  // (360 - d off the top and bottom, 180 - d off the sides).
  struct Side {
    double dx, dy, mirror;
  };
  static constexpr Side kSides[] = {{0, 1, 360}, {0, -1, 360}, {1, 0, 180}, {-1, 0, 180}};
  if (pos < 0 || pos > 3) return;
  const Side& side = kSides[pos];
  const double r = static_cast<double>(random.irandom_range(-kWallJitter, kWallJitter));
  piece.x += side.dx * push;
  piece.y += side.dy * push;
  // Heading 30 becomes 330 off the top wall and 150 off the right one, before the jitter is added.
  piece.direction = side.mirror - piece.direction + r;
}

bool bounce_off_piece(Entity& a, Bouncer& ba, Entity& b, Bouncer& bb) {
  // The partner has already handled this overlap for both; the flag is used up so that the next
  // event counts again.
  if (ba.skip) {
    ba.skip = false;
    return false;
  }
  bb.skip = true;
  // Set before the prevCol test, so a pair still in contact keeps its memory at the end of the
  // frame and does not swap back.
  ba.stepCol = bb.stepCol = true;
  if (bb.prevCol == a.ref()) return false;
  ba.prevCol = b.ref();
  bb.prevCol = a.ref();
  std::swap(a.direction, b.direction);
  a.x = a.xprevious;
  a.y = a.yprevious;
  b.x = b.xprevious;
  b.y = b.yprevious;
  return true;
}

void end_bounce_frame(Bouncer& b) {
  if (!b.stepCol) b.prevCol = EntityRef{};
}

void update_crowding(const Entity& piece, Crowd& crowd, const std::vector<CrowdMember>& others) {
  crowd.collist.clear();
  std::vector<Crowd*> near;
  for (const CrowdMember& m : others) {
    if (m.piece == &piece) continue;
    const std::optional<Rect> box = m.piece->bbox();
    if (!box) continue;
    // The reach comes from the other piece's size: a half-width of 30 gives 60. With unequal
    // sizes, one piece can be near another without the reverse.
    const double reach = 2 * (box->right - m.piece->x);
    if (dist(piece.x, piece.y, m.piece->x, m.piece->y) <= reach) {
      crowd.collist.push_back(m.piece->ref());
      near.push_back(m.crowd);
    }
  }
  if (near.size() >= 2) {
    crowd.colskip = true;
    for (Crowd* c : near) c->colskip = true;
  } else if (near.empty()) {
    crowd.colskip = false;
  }
}

void turn_back(Entity& piece, double jitter, Random& random) {
  piece.x = piece.xprevious;
  piece.y = piece.yprevious;
  const auto j = static_cast<int64_t>(jitter);
  // A jitter of 20 turns the heading by 160 to 200 degrees; fractions of the jitter are dropped.
  piece.direction -= 180 + static_cast<double>(random.irandom_range(-j, j));
}

}  // namespace hp
