#pragma once
// Wandering pieces: a heading (degrees counterclockwise, 0 right) and a speed in units per frame
// that the runtime moves them by, and the rules by which they bounce.
//
// - Off an edge wall: pushed back in by `push` units and the heading mirrored on the wall's
//   axis with a little randomness (-10 to 10 degrees), so pieces never settle into a loop.
// - Off each other: the two exchange headings and step back to where they were the frame
//   before. A pair overlaps for both pieces, so the first to see it sets the partner's `skip`
//   and the partner ignores its own event; `prevCol` remembers the partner while they still
//   overlap after bouncing, so they do not bounce back and forth on every frame, and `stepCol`
//   says the piece bounced in this frame (at the end of a frame without a bounce `prevCol` is
//   forgotten). Which pieces take part is each game's own rule.
// - Crowding (the fill-the-truck game): a piece with two or more others within the reach of
//   their size stops bouncing (`colskip`), and so do they, until nobody is near it any more;
//   three bunched pieces would otherwise trade headings every frame and shiver in place.
// - Turning back (the find-the-colour game, off the ad zone and the back button): back to the
//   previous position and the heading turned round by 180 degrees give or take 20.
#include <vector>

#include "runtime/entity.h"
#include "runtime/random.h"

namespace hp {

class World;

// The bounce bookkeeping a wandering piece carries, under the game's names.
struct Bouncer {
  bool skip = false;
  EntityRef prevCol;
  bool stepCol = false;

  // Adds the bookkeeping to the state answer's fields of `piece`, the entity that carries it.
  void describe_bounce(nlohmann::json& fields, const Entity& piece) const {
    HP_FIELDS(fields, skip, stepCol);
    HP_FIELDS_AS(fields, piece.field_ref, prevCol);
  }
};

// The crowd bookkeeping of the fill-the-truck pieces.
struct Crowd {
  bool colskip = false;
  std::vector<EntityRef> collist;

  // Adds the bookkeeping to the state answer's fields of `piece`, the entity that carries it.
  void describe_crowd(nlohmann::json& fields, const Entity& piece) const {
    HP_FIELDS(fields, colskip);
    HP_FIELDS_AS(fields, piece.field_refs, collist);
  }
};

inline constexpr int kWallJitter = 10;

// Bounces `piece` off the wall on side `pos` (0 top, 1 bottom, 2 left, 3 right).
void bounce_off_wall(Entity& piece, int pos, double push, Random& random);

// The bounce of `a` off `b`, both already found eligible by the game's own rule, from a's
// collision event. Returns true when the headings were exchanged.
bool bounce_off_piece(Entity& a, Bouncer& ba, Entity& b, Bouncer& bb);

// At the end of a frame: a piece that did not bounce forgets its last partner.
void end_bounce_frame(Bouncer& b);

struct CrowdMember {
  Entity* piece;
  Crowd* crowd;
};

// Fills `crowd.collist` with those `others` whose centre lies within twice their own half-width
// (right box edge minus x) of `piece`'s centre, and settles `colskip`: two or more near make
// this piece and all of them skip; none near clears it; exactly one leaves it as it was.
void update_crowding(const Entity& piece, Crowd& crowd, const std::vector<CrowdMember>& others);

// Back to the previous position, heading turned round by 180 give or take `jitter`.
void turn_back(Entity& piece, double jitter, Random& random);

}  // namespace hp
