#include "games/kit/wander.h"

#include "core/routines.h"

namespace hp {

void bounce_off_wall(Entity& piece, int pos, double push, Random& random) {
  const double r = static_cast<double>(random.irandom_range(-kWallJitter, kWallJitter));
  switch (pos) {
    case 0:
      piece.y += push;
      piece.direction = 360 - piece.direction + r;
      break;
    case 1:
      piece.y -= push;
      piece.direction = 360 - piece.direction + r;
      break;
    case 2:
      piece.x += push;
      piece.direction = 180 - piece.direction + r;
      break;
    case 3:
      piece.x -= push;
      piece.direction = 180 - piece.direction + r;
      break;
    default:
      break;
  }
}

bool bounce_off_piece(Entity& a, Bouncer& ba, Entity& b, Bouncer& bb) {
  if (ba.skip) {
    ba.skip = false;
    return false;
  }
  bb.skip = true;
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
  piece.direction -= 180 + static_cast<double>(random.irandom_range(-j, j));
}

}  // namespace hp
