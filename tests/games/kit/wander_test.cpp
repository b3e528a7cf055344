// The bounce rules of wandering pieces: off each edge wall, off each other (once per meeting,
// not on every frame they still overlap), crowds that stop bouncing, and turning back.
#include "games/kit/wander.h"

#include <cmath>

#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

struct WallBounceCase {
  const char* name;
  int pos;
  double heading;
  double dx, dy;    // the push, for a push of 20
  double mirrored;  // the heading before the -10..10 jitter
};

class WallBounce : public ::testing::TestWithParam<WallBounceCase> {};

TEST_P(WallBounce, PushesBackInAndMirrorsTheHeadingWithALittleJitter) {
  const WallBounceCase c = GetParam();
  Random random(7);
  bool jittered = false;
  for (int i = 0; i < 40; ++i) {
    kit_block piece;
    piece.x = 300;
    piece.y = 200;
    piece.direction = c.heading;
    bounce_off_wall(piece, c.pos, 20, random);
    EXPECT_EQ(piece.x, 300 + c.dx);
    EXPECT_EQ(piece.y, 200 + c.dy);
    EXPECT_GE(piece.direction, c.mirrored - 10);
    EXPECT_LE(piece.direction, c.mirrored + 10);
    EXPECT_EQ(piece.direction, std::round(piece.direction));
    if (piece.direction != c.mirrored) jittered = true;
  }
  EXPECT_TRUE(jittered);
}

INSTANTIATE_TEST_SUITE_P(Sides, WallBounce,
                         ::testing::Values(WallBounceCase{"Top", 0, 60, 0, 20, 300},
                                           WallBounceCase{"Bottom", 1, 250, 0, -20, 110},
                                           WallBounceCase{"Left", 2, 160, 20, 0, 20},
                                           WallBounceCase{"Right", 3, 30, -20, 0, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

void PrintTo(const WallBounceCase& c, std::ostream* os) {
  *os << c.name;
}

class PieceBounce : public KitWorld {
 protected:
  struct Walker {
    kit_block& e;
    Bouncer b;
  };
  Walker walker(double x, double y, double heading, double xprev) {
    kit_block* e = block(x, y, 30, 30);
    e->direction = heading;
    e->xprevious = xprev;
    e->yprevious = y;
    return Walker{*e, {}};
  }
};

TEST_F(PieceBounce, TwoPiecesMeetingExchangeHeadingsAndStepBackOnce) {
  Walker a = walker(100, 100, 0, 98), b = walker(120, 100, 180, 122);
  // Both see the overlap in the same frame; the first handles it for both.
  EXPECT_TRUE(bounce_off_piece(a.e, a.b, b.e, b.b));
  EXPECT_EQ(a.e.direction, 180);
  EXPECT_EQ(b.e.direction, 0);
  EXPECT_EQ(a.e.x, 98);
  EXPECT_EQ(b.e.x, 122);
  EXPECT_TRUE(a.b.stepCol && b.b.stepCol);
  EXPECT_TRUE(b.b.skip);
  EXPECT_FALSE(bounce_off_piece(b.e, b.b, a.e, a.b)) << "the partner's own event is skipped";
  EXPECT_FALSE(b.b.skip);
  EXPECT_EQ(b.e.direction, 0);

  // Still overlapping in the next frame: no second exchange.
  a.b.stepCol = b.b.stepCol = false;
  EXPECT_FALSE(bounce_off_piece(a.e, a.b, b.e, b.b));
  EXPECT_EQ(a.e.direction, 180);
  EXPECT_TRUE(a.b.stepCol) << "still colliding, so the partner is kept";
  end_bounce_frame(a.b);
  end_bounce_frame(b.b);
  EXPECT_EQ(a.b.prevCol, b.e.ref());

  // A frame apart: the partner is forgotten, and a new meeting bounces again.
  a.b.stepCol = b.b.stepCol = false;
  b.b.skip = false;
  end_bounce_frame(a.b);
  end_bounce_frame(b.b);
  EXPECT_TRUE(a.b.prevCol.empty());
  EXPECT_TRUE(bounce_off_piece(a.e, a.b, b.e, b.b));
  EXPECT_EQ(a.e.direction, 0);
}

class Crowding : public KitWorld {
 protected:
  struct Piece {
    kit_block* e;
    Crowd crowd;
  };
  // Pieces 40 wide (a reach of 40 from their centres).
  void add(double x, double y) { pieces.push_back(Piece{block(x, y, 40, 40), {}}); }
  void update_all() {
    std::vector<CrowdMember> members;
    for (Piece& p : pieces) members.push_back({p.e, &p.crowd});
    for (Piece& p : pieces) update_crowding(*p.e, p.crowd, members);
  }
  std::vector<Piece> pieces;
};

TEST_F(Crowding, ThreeBunchedStopBouncingUntilNobodyIsNearAnyMore) {
  add(100, 100);
  add(130, 100);
  add(100, 130);
  add(600, 400);  // far from everyone
  update_all();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pieces[i].crowd.colskip) << i;
  EXPECT_EQ(pieces[0].crowd.collist.size(), 2u);
  EXPECT_FALSE(pieces[3].crowd.colskip);
  EXPECT_TRUE(pieces[3].crowd.collist.empty());

  // One walks away: the two left still see one neighbour each and keep skipping.
  pieces[2].e->x = 400;
  update_all();
  EXPECT_TRUE(pieces[0].crowd.colskip);
  EXPECT_TRUE(pieces[1].crowd.colskip);
  EXPECT_FALSE(pieces[2].crowd.colskip);

  // Apart: each clears it.
  pieces[1].e->x = 250;
  update_all();
  for (const Piece& p : pieces) EXPECT_FALSE(p.crowd.colskip);
}

TEST_F(Crowding, APairAloneKeepsBouncing) {
  add(100, 100);
  add(130, 100);
  update_all();
  EXPECT_FALSE(pieces[0].crowd.colskip);
  EXPECT_FALSE(pieces[1].crowd.colskip);
  EXPECT_EQ(pieces[0].crowd.collist, std::vector<EntityRef>{pieces[1].e->ref()});
}

TEST(TurnBack, StepsBackAndTurnsRoundGiveOrTakeTheJitter) {
  Random random(3);
  for (int i = 0; i < 30; ++i) {
    kit_block piece;
    piece.x = 50;
    piece.y = 60;
    piece.xprevious = 48;
    piece.yprevious = 61;
    piece.direction = 30;
    turn_back(piece, 20, random);
    EXPECT_EQ(piece.x, 48);
    EXPECT_EQ(piece.y, 61);
    EXPECT_GE(piece.direction, 30 - 200);
    EXPECT_LE(piece.direction, 30 - 160);
  }
}

}  // namespace
}  // namespace hp::test
