// What the child's finger does to the fill-the-truck pieces: a wrong piece and one dropped into a
// crowd walk back to where the finger picked them up, a held piece that meets a wall, the back
// button or the ad zone is let go there, a second finger takes nothing, pieces walking in cannot
// be taken, and a piece held when the truck leaves fades away with the others.
#include <cmath>

#include "ads/adsZone.h"
#include "core/routines.h"
#include "games/g1_shapeDrawer.h"
#include "games/helper.h"
#include "tests/games/fill_truck/truck_game.h"
#include "ui/btnBack.h"

namespace hp::test {
namespace {

// Fixture for tests that place pieces by hand. Set-up leaves a truck standing and the pieces
// frozen, so a spot chosen with put() holds until a touch or an event moves the piece. The tests
// then drive the finger and read the pieces' flags; Drop and LetGo add parameters on top.
class Pieces : public TruckGame {
 protected:
  void SetUp() override {
    // The order matters: bed() and of_colour() need a standing truck, and the pieces are frozen
    // only once it is there.
    ASSERT_TRUE(start({{"sound", 0}}));
    ASSERT_NE(wait_for_truck(), nullptr);
    freeze_pieces();
  }
  // Moves a piece (standing still) to a spot of the test's choosing.
  void put(g1_shape* p, double x, double y) {
    // The previous position is set too, so the jump does not look like a movement made during the
    // frame.
    p->x = p->xprevious = x;
    p->y = p->yprevious = y;
  }
  // An offset from the truck's current position, so it is worked out at each call and needs a
  // truck to be there.
  std::pair<double, double> bed() { return {truck()->x + 70, truck()->y - 60}; }
  // Moves every piece but `keep` far from where the test works.
  void clear_the_field(std::initializer_list<g1_shape*> keep) {
    // The pieces line up at y 160, with x at 150, 260, 370 and so on. Kept pieces use up no place
    // in the row, and an empty list moves them all.
    double x = 150;
    for (g1_shape* p : pieces()) {
      if (std::find(keep.begin(), keep.end(), p) != keep.end()) continue;
      put(p, x, 160);
      x += 110;
    }
  }
  helper& hints() { return *game().first<helper>(); }
};

TEST_F(Pieces, AWrongPieceDroppedOnTheTruckWalksBackToTheTouchPointAt15ThenWalksOnAt2) {
  g1_shape* wrong = of_colour(false).at(0);
  clear_the_field({wrong});
  put(wrong, 400, 330);
  // Taken off its centre: it is the touch point it walks back to.
  game().input().queue_touch(0, Input::Phase::Down, 412, 338);
  // The queued touch is only handled by a step. It lands 12 right of and 8 below the piece's
  // centre, so the two possible return points can be told apart.
  s.step();
  ASSERT_TRUE(wrong->md);
  const auto [bx, by] = bed();
  carry_and_drop(0, 412, 338, bx, by);
  EXPECT_TRUE(wrong->moveBack);
  EXPECT_EQ(truck()->fill, 0);
  double px = wrong->x, py = wrong->y;
  int frames = 0;
  // The cap keeps a piece that never arrives from hanging the test; the assertion after the loop
  // then reports it.
  while (wrong->moveBack && frames < 200) {
    s.step();
    ++frames;
    const double d = dist(px, py, wrong->x, wrong->y);
    // The step that ends the walk is left out, because the distance remaining to the touch point
    // may be less than 15.
    if (wrong->moveBack) {
      EXPECT_NEAR(d, 15, 1e-6) << "frame " << frames;
    }
    px = wrong->x;
    py = wrong->y;
  }
  ASSERT_FALSE(wrong->moveBack);
  EXPECT_NEAR(wrong->x, 412, 1e-6);
  EXPECT_NEAR(wrong->y, 338, 1e-6);
  EXPECT_EQ(wrong->speed, 2);
  EXPECT_EQ(wrong->depth, -1);
  EXPECT_EQ(wrong->drawer_entity()->animation(), "Run1");
}

// One drop and its expected outcome. A case with both flags false is the third outcome: the piece
// stays on the ground and walks on.
struct DropCase {
  const char* name;
  int neighbours;  // pieces the drop touches
  bool on_truck;   // dropped on the truck (with the truck's colour)
  bool walks_back;
};

// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class Drop : public Pieces, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, IntoACrowdOfTwoItWalksBackUnlessTheTruckTakesIt) {
  const DropCase c = GetParam();
  g1_shape* held = of_colour(c.on_truck).at(0);
  std::vector<g1_shape*> others;
  for (g1_shape* p : of_colour(false))
    if (p != held) others.push_back(p);
  ASSERT_GE(others.size(), 1u);
  // Makes sure a second neighbour exists even if only one piece of another colour is spare; the
  // placing loop uses just the first `neighbours` entries.
  if (c.neighbours == 2) others.push_back(of_colour(true).back());
  clear_the_field({held});
  put(held, 300, 300);
  const auto [bx, by] = c.on_truck ? bed() : std::make_pair(520.0, 330.0);
  // Its neighbours stand just left and right of where it will land.
  const double w = held->bbox()->right - held->bbox()->left;
  // At 0.8 of a width, pieces of equal size overlap the landing spot by a fifth: with a width of
  // 100 they stand 80 to each side and overlap it by 20, yet stay 60 clear of each other.
  for (int i = 0; i < c.neighbours; ++i)
    put(others[static_cast<size_t>(i)], bx + (i == 0 ? -0.8 : 0.8) * w, by);
  press(*held);
  ASSERT_TRUE(held->md);
  carry_and_drop(0, 300, 300, bx, by);
  EXPECT_EQ(held->moveBack, c.walks_back);
  EXPECT_EQ(held->p_placed, c.on_truck);
  if (!c.walks_back && !c.on_truck) {
    EXPECT_EQ(held->depth, -1);
    EXPECT_EQ(held->drawer_entity()->animation(), "Run1") << "it walks on from where it landed";
  }
}

// One neighbour is tolerated and two send the piece back, but the truck's acceptance takes
// precedence over the crowd.
INSTANTIATE_TEST_SUITE_P(Crowds, Drop,
                         ::testing::Values(DropCase{"NextToOne", 1, false, false},
                                           DropCase{"BetweenTwo", 2, false, true},
                                           DropCase{"BetweenTwoOnTheTruck", 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LetGoCase {
  const char* name;
  enum Where { LeftWall, BackButton, AdZone } where;
};

void PrintTo(const LetGoCase& c, std::ostream* os) {
  *os << c.name;
}

class LetGo : public Pieces, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(LetGo, AHeldPieceThatMeetsItIsLetGoThereAsByARelease) {
  const LetGoCase c = GetParam();
  Game& g = game();
  g1_shape* held = of_colour(false).at(0);
  clear_the_field({held});
  put(held, 500, 330);
  double to_x = 0, to_y = 0;
  switch (c.where) {
    // Measured from the view's left edge rather than from x 0, as the visible area need not start
    // there.
    case LetGoCase::LeftWall:
      to_x = g.g.view_x + 30;
      to_y = 330;
      break;
    case LetGoCase::BackButton:
      to_x = 62;
      to_y = 58;
      break;
    case LetGoCase::AdZone: {
      // Read from the live zone, so the target follows wherever the zone has been laid out.
      const Rect z = *g.first<adsZone>()->bbox();
      to_x = (z.left + z.right) / 2;
      to_y = (z.top + z.bottom) / 2;
      break;
    }
  }
  press(*held);
  ASSERT_TRUE(held->md);
  // Ten equal moves, stopping as soon as the piece is let go. Towards the back button each one is
  // 43.8 left and 27.2 up, so the piece meets the obstacle on the way instead of jumping onto it.
  for (int i = 1; i <= 10 && held->md; ++i)
    move(0, 500 + (to_x - 500) * i / 10, 330 + (to_y - 330) * i / 10);
  EXPECT_FALSE(held->md) << "let go on the way";
  EXPECT_EQ(held->mt_devId_p, -1);
  for (g1_shape* p : pieces()) EXPECT_FALSE(p->m_block) << "the others may be taken again";
  // Seven seconds are 210 frames; the margin allows for the few frames counted down since the
  // let-go.
  EXPECT_GT(hints().alarm[helper::kHint], 200) << "the hint timer re-armed to 7 s as by a release";
  const double x = held->x, y = held->y;
  // The finger is still down here. The tolerance of 30 leaves room for the piece's own walking.
  move(0, to_x + 40, to_y + 40);
  EXPECT_NEAR(held->x, x, 30) << "it no longer follows the finger";
  EXPECT_NEAR(held->y, y, 30);
  lift(0, to_x + 40, to_y + 40);
  EXPECT_FALSE(held->md);
  EXPECT_EQ(s.room(), "rm_g1_fillTruck") << "the back button itself was not pressed";
}

INSTANTIATE_TEST_SUITE_P(Edges, LetGo,
                         ::testing::Values(LetGoCase{"LeftWall", LetGoCase::LeftWall},
                                           LetGoCase{"BackButton", LetGoCase::BackButton},
                                           LetGoCase{"AdZone", LetGoCase::AdZone}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pieces, ASecondFingerCannotTakeAnotherPieceWhileOneIsHeld) {
  g1_shape* a = pieces()[0];
  g1_shape* b = pieces()[1];
  clear_the_field({a, b});
  put(a, 300, 330);
  put(b, 600, 330);
  // The second argument is the finger, which keeps the two touches apart in the later move and
  // lift.
  press(*a, 0);
  ASSERT_TRUE(a->md);
  press(*b, 1);
  EXPECT_FALSE(b->md);
  EXPECT_TRUE(b->m_block);
  // Lifting the finger that took nothing must not release the piece held by the other.
  lift(1, 600, 330);
  EXPECT_TRUE(a->md) << "the first finger still holds its piece";
  move(0, 320, 350);
  EXPECT_NEAR(a->x, 320, 1e-6);
}

TEST_F(Pieces, PiecesWalkingInFromTheSidesCannotBeTakenAndPassThroughOthers) {
  control().user_event(g1_control::kBringInTwo);
  std::vector<g1_shape*> walking;
  // The others stand frozen, so moveBack picks out just the two newcomers: first the one from the
  // left, then the one from the right.
  for (g1_shape* p : pieces())
    if (p->moveBack) walking.push_back(p);
  ASSERT_EQ(walking.size(), 2u);
  EXPECT_EQ(walking[0]->y, 350);
  EXPECT_EQ(walking[1]->y, 220);
  // A piece stands in the way of the first one.
  g1_shape* in_the_way = pieces()[0];
  // On the first newcomer's line, between its start left of x 0 and its goal at 160 or beyond, so
  // it has to cross this piece.
  put(in_the_way, 100, 350);
  // Shared by both waits: up to 100 frames to come into view, and about 200 in total to arrive.
  int frames = 0;
  while (walking[0]->x < 0 && frames++ < 100) s.step();
  press(*walking[0]);
  EXPECT_FALSE(walking[0]->md) << "not while it walks in";
  lift(0, walking[0]->x, walking[0]->y);
  double px = walking[0]->x;
  while (walking[0]->moveBack && frames++ < 200) {
    s.step();
    if (walking[0]->moveBack) {
      EXPECT_NEAR(walking[0]->x - px, 16, 1e-6) << "straight through";
    }
    px = walking[0]->x;
  }
  EXPECT_GE(walking[0]->x, 160);
  EXPECT_LE(walking[0]->x, 260);
  EXPECT_GE(walking[1]->x, 800);
  EXPECT_LE(walking[1]->x, 900);
  EXPECT_EQ(walking[0]->speed, 2);
  EXPECT_EQ(control().curPos, 7);
}

TEST_F(Pieces, APieceHeldWhenTheTruckLeavesFadesOutAndIsRemoved) {
  g1_shape* held = of_colour(false).at(0);
  clear_the_field({held});
  put(held, 400, 330);
  press(*held);
  ASSERT_TRUE(held->md);
  // References are taken while both still exist; after the removal the raw pointers must not be
  // used, whereas resolve() then gives null.
  const EntityRef ref = held->ref();
  const EntityRef drawer = held->drawer;
  // The count is set directly, so no piece is actually loaded and every one of them is expected to
  // fade.
  truck()->fill = 5;
  truck()->user_event(g1_truck::kDriveOff);
  ASSERT_TRUE(truck()->moveOut);
  for (g1_shape* p : pieces()) EXPECT_TRUE(p->fade);
  s.step(7);
  EXPECT_EQ(game().resolve(ref), nullptr);
  EXPECT_EQ(game().resolve(drawer), nullptr) << "its drawer goes with it";
  EXPECT_TRUE(pieces().empty());
  EXPECT_GT(hints().alarm[helper::kHint], 0) << "hints come again after the held piece has gone";
  lift(0, 400, 330);
}

TEST_F(Pieces, AFullTruckWaitsForAPieceStillOnItsWayIn) {
  g1_shape* on_its_way = of_colour(true).at(0);
  truck()->fill = 5;
  // A full count alone does not let the truck go: a piece with `hit` set still holds it back.
  on_its_way->hit = true;
  truck()->user_event(g1_truck::kDriveOff);
  EXPECT_FALSE(truck()->moveOut);
  // Puts the piece by hand into its loaded state; tx and ty are its offset from the truck, so with
  // the truck at x 600 it rides at 770.
  on_its_way->hit = false;
  on_its_way->placed = true;
  on_its_way->tx = 170;
  on_its_way->ty = -70;
  truck()->user_event(g1_truck::kDriveOff);
  ASSERT_TRUE(truck()->moveOut);
  EXPECT_FALSE(on_its_way->fade) << "a loaded piece rides along";
  const EntityRef t = truck()->ref();
  for (int i = 0; i < 200 && game().resolve(t); ++i) {
    s.step();
    // truck() may already return the next truck, so the reference is compared before positions
    // are, and the piece is checked for still existing.
    if (const g1_truck* tr = truck(); tr && tr->ref() == t && game().resolve(on_its_way->ref())) {
      EXPECT_EQ(on_its_way->x, tr->x + 170);
      EXPECT_EQ(on_its_way->y, tr->y - 70);
    }
  }
  EXPECT_EQ(game().resolve(t), nullptr);
  EXPECT_EQ(game().resolve(on_its_way->ref()), nullptr) << "gone with the truck";
}

TEST_F(Pieces, TheTruckSaysItsColourWhenPressedButNotOverItselfNorWhileLeaving) {
  Game& g = game();
  // The fixture starts with sound off, which would leave no voice lines to count.
  g.g.sound = 1;
  const Rect b = *truck()->bbox();
  const double x = b.left + 60, y = b.top + 60;  // its cab, clear of the pieces
  clear_the_field({});
  const size_t mark = s.sound_mark();
  s.tap(x, y);
  const std::string name = "en_gc_" + g.g.color_name[static_cast<size_t>(truck()->color)];
  EXPECT_EQ(s.voice_lines_since(mark), std::vector<std::string>{name});
  s.tap(x, y);
  EXPECT_EQ(s.voice_lines_since(mark).size(), 1u) << "not started again while it plays";
  // The handle resolves for as long as the line is playing, so the next tap comes after it has
  // ended.
  for (int i = 0; i < 300 && g.resolve(truck()->nsound); ++i) s.step();
  s.tap(x, y);
  EXPECT_EQ(s.voice_lines_since(mark).size(), 2u);
  for (int i = 0; i < 300 && g.resolve(truck()->nsound); ++i) s.step();
  truck()->fill = 5;
  truck()->user_event(g1_truck::kDriveOff);
  // A fresh mark, taken after the drive-off began. Other lines may follow it; only the colour's
  // name is ruled out.
  const size_t leaving = s.sound_mark();
  s.tap(truck()->x - 100, truck()->y - 60);
  for (const std::string& v : s.voice_lines_since(leaving)) EXPECT_NE(v, name);
}

}  // namespace
}  // namespace hp::test
