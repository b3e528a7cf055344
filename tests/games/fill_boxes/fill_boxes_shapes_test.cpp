// The fill-the-boxes shapes under the finger: riding and growing, the reach of a press, one shape
// at a time, a drop into a box of its colour and the misses, the hop back onto the conveyor, the
// run off the screen, the bands a held shape keeps out of, and the full box leaving with them.
#include <cmath>

#include "games/hand_helper.h"
#include "games/helper.h"
#include "tests/games/fill_boxes/boxes_game.h"

namespace hp::test {
namespace {

// Values for g3_shape::shape, also used to index g.shape_name. The choice matters to the scale
// checks: a circle is drawn at half the scale of a square.
constexpr int kSquare = 3, kCircle = 0, kTriangle = 4;

// Fixture with one box standing and an empty conveyor, so a test meets just the shapes it puts
// there. box_ is a raw pointer taken once in SetUp; after the box has left, box() must not be
// used.
class BoxesShapes : public BoxesGame {
 protected:
  // The conveyor is cleared after the wait, since shapes keep arriving while the box is awaited.
  void SetUp() override {
    ASSERT_TRUE(start());
    ASSERT_TRUE(wait_for_boxes(1));
    clear_conveyor();
    box_ = boxes().front();
  }
  g3_box& box() { return *box_; }
  // A colour that is not the box's (nor grey).
  int other_colour() const { return box_->color == 1 ? 2 : 1; }
  // Steps until the shape is in its slot, or gone.
  void settle(const g3_shape& p, int limit = 120) {
    // An active path covers flights and runs; md also covers a shape that is held or hopping back.
    // Reaching the limit is silent, so callers check the outcome themselves.
    for (int i = 0; i < limit && p.alive() && (p.path.active() || p.md); ++i) s.step();
  }
  g3_box* box_ = nullptr;
};

TEST_F(BoxesShapes, ARidingShapeMovesThreeAFrameGrowsDownTheConveyorAndIsGoneBelow880) {
  const double top = game().g.view_y, h = game().g.game_height;
  g3_shape* sq = ride(1, kSquare, top);
  // Created directly because ride() puts its shapes at x 512.
  g3_shape* ci = game().create_at_depth<g3_shape>(300, top, g3_shape::kDepth);  // aside, riding too
  ci->shape = kCircle;
  ci->color = 1;
  ci->user_event(g3_shape::kSetUp);
  for (int f = 1; f <= 60; ++f) {
    s.step();
    EXPECT_EQ(sq->tr_y, top + 3 * f);
    EXPECT_EQ(sq->y, sq->tr_y);
    // The scale follows the share of the visible height already travelled: halfway down, t is 0.5
    // and the scale 0.272 + 0.168 * 0.5 = 0.356. The clamp holds the end values beyond either
    // edge.
    const double t = std::clamp((sq->y - top) / h, 0.0, 1.0);
    EXPECT_NEAR(sq->image_xscale, 0.272 + (0.44 - 0.272) * t, 1e-9);
    EXPECT_NEAR(ci->image_xscale, sq->image_xscale / 2, 1e-9) << "the circle at half scale";
  }
  // Three steps of 3 take it from 871 to exactly 880, which still counts as on the belt; the
  // fourth makes 883.
  g3_shape* low = ride(1, kTriangle, 871);
  s.step(3);
  EXPECT_TRUE(low->alive()) << "at 880 still there";
  s.step();
  EXPECT_FALSE(low->alive()) << "past 880 it is gone";
}

struct ReachCase {
  const char* name;
  double off;  // from the edge of the reach, in units; below 0 inside it
  bool grabbed;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of raw
// bytes.
void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.name;
}

class BoxesReach : public BoxesShapes, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(BoxesReach, APressTakesTheShapeWithinHalfTheMaskWidthTimesItsScale) {
  const ReachCase c = GetParam();
  g3_shape* p = ride(box().color, kSquare, 300);
  s.step();
  // Read after the step, because the radius depends on a scale that changes as the shape rides.
  const double r = p->grab_radius();
  EXPECT_NEAR(r, 200 * p->image_xscale, 1e-9) << "the mask is 400 wide";
  const size_t mark = s.sound_mark();
  // The slanted direction shows the reach is a circle. Even the outside press is less than r away
  // along each axis, as r is at least 200 * 0.272 = 54.4, so a square reach would take it.
  down(0, p->x + (r + c.off) * std::cos(0.6), p->y + (r + c.off) * std::sin(0.6));
  EXPECT_EQ(p->md, c.grabbed);
  EXPECT_EQ(effects_since(mark, "snd_gc_shape_drag_start"), c.grabbed ? 1 : 0);
  if (!c.grabbed) return;
  EXPECT_FALSE(p->onTransp);
  EXPECT_EQ(p->image_xscale, 0.4);
  EXPECT_EQ(p->animation(), "Move1");
}

// The generator turns each case's name into the test's suffix, so names must stay unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Reach, BoxesReach,
                         ::testing::Values(ReachCase{"Inside", -3, true},
                                           ReachCase{"Outside", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxesShapes, OnlyOneShapeAtATimeTheFirstUnderTheFingerAndNoneWhileOneHopsBack) {
  g3_shape* a = ride(box().color, kSquare, 300);
  g3_shape* b = ride(box().color, kTriangle, 300);  // on top of a
  // 240 above the others, far outside the reach of at most 200 * 0.44 = 88, so the first press
  // cannot touch it.
  g3_shape* c = ride(box().color, kSquare, 60);
  down(0, 512, 303);
  EXPECT_TRUE(a->md);
  EXPECT_FALSE(b->md) << "only the first to hear the press";
  move(0, 600, a->y);
  down(1, c->x, c->y);
  EXPECT_FALSE(c->md) << "another finger takes nothing while one shape is held";
  // Any finger's lift lets the held shape go: near the conveyor it hops back, and still no
  // other shape can be taken.
  up(1, c->x, c->y);
  EXPECT_FALSE(b->md);
  ASSERT_TRUE(a->back);
  down(1, c->x, c->y);
  EXPECT_FALSE(c->md);
  up(1, c->x, c->y);
  up(0, 600, a->y);
}

TEST_F(BoxesShapes, DroppedNearABoxOfItsColourItFliesIntoTheNextSlotOfTheBoxsOrder) {
  // r_pla lists the slots in the order they are filled, and fill counts the shapes so far, so an
  // empty box uses entry 0.
  const int first_slot = box().r_pla[0];
  g3_shape* p = ride(box().color, kSquare, 200);
  const size_t mark = s.sound_mark();
  // The offset of 100 each way is about 141 from the box.
  drag_to(*p, box().x - 100, box().y - 100);  // within 180 of the box
  EXPECT_TRUE(p->placed);
  EXPECT_TRUE(p->hit);
  EXPECT_FALSE(p->md);
  EXPECT_EQ(p->place, first_slot);
  // Checked before settle(): the box counts the shape and reserves its slot at the drop, not at
  // the landing.
  EXPECT_EQ(box().fill, 1);
  EXPECT_EQ(box().placed[static_cast<size_t>(first_slot)], p->ref());
  EXPECT_EQ(effects_since(mark, "snd_gc_shape_drag_success"), 1);
  settle(*p);
  EXPECT_EQ(p->x, box().x + g3_box::pl_x[static_cast<size_t>(first_slot)]);
  EXPECT_EQ(p->y, box().y + g3_box::pl_y[static_cast<size_t>(first_slot)]);
  EXPECT_DOUBLE_EQ(p->depth, -1 + g3_shape::p_depth[static_cast<size_t>(first_slot)]);
  // A smaller depth is drawn in front, so the shape has to lie between the box and its front
  // layer.
  EXPECT_GT(p->depth, g3_box::kTopDepth) << "under the front layer";
  EXPECT_LT(p->depth, g3_box::kDepth) << "over the box";
  EXPECT_DOUBLE_EQ(p->image_xscale, g3_shape::p_scale[static_cast<size_t>(first_slot)]);
  EXPECT_EQ(p->animation(), "Idle1");
  // Still riding, it would have moved 60 down in these frames.
  s.step(20);
  EXPECT_EQ(p->y, box().y + g3_box::pl_y[static_cast<size_t>(first_slot)]) << "it rides no more";
}

struct MissCase {
  const char* name;
  enum { Other, Grey, Full } what;
};

void PrintTo(const MissCase& c, std::ostream* os) {
  *os << c.name;
}

class BoxesMiss : public BoxesShapes, public ::testing::WithParamInterface<MissCase> {};

TEST_P(BoxesMiss, ADropNearTheBoxIsAMissAndTheShapeRunsOff) {
  const MissCase c = GetParam();
  // The full box gets a shape of its own colour, so fullness alone can cause that miss.
  const int colour = c.what == MissCase::Other  ? other_colour()
                     : c.what == MissCase::Grey ? 0
                                                : box().color;
  if (c.what == MissCase::Full) box().fill = g3_box::maxFill;  // full, not yet told to check
  g3_shape* p = ride(colour, kSquare, 200);
  const size_t mark = s.sound_mark();
  // Only 60 from the box, so distance is not what makes it miss, and 332 from the conveyor, too
  // far for a hop back.
  drag_to(*p, box().x, box().y - 60);
  EXPECT_FALSE(p->placed);
  EXPECT_EQ(effects_since(mark, "snd_gc_shape_drag_fail"), 1);
  EXPECT_EQ(effects_since(mark, "snd_gc_shape_drag_success"), 0);
  EXPECT_EQ(p->animation(), "Run1");
  EXPECT_TRUE(p->busy);
  settle(*p, 60);
  EXPECT_FALSE(p->alive()) << "ran off and is gone";
  EXPECT_EQ(box().fill, c.what == MissCase::Full ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Misses, BoxesMiss,
                         ::testing::Values(MissCase{"AnotherColour", MissCase::Other},
                                           MissCase{"Grey", MissCase::Grey},
                                           MissCase{"FullBoxOfItsColour", MissCase::Full}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RunCase {
  const char* name;
  double to_x;
  bool mirrored;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class BoxesRunOff : public BoxesShapes, public ::testing::WithParamInterface<RunCase> {};

TEST_P(BoxesRunOff, FarFromTheConveyorItRuns512OutwardAt20AndIsGone) {
  const RunCase c = GetParam();
  // The right-hand drop at (760, 300) is about 193 from the box at (844, 474), outside its 180.
  g3_shape* p = ride(other_colour(), kSquare, 200);
  drag_to(*p, c.to_x, 300);
  ASSERT_TRUE(p->alive());
  EXPECT_FALSE(p->md);
  EXPECT_EQ(p->image_speed, 1.6);
  EXPECT_EQ(p->image_xscale < 0, c.mirrored);
  // Taken after the drop's own frame, so the ten steps measure 10 * 20 = 200 exactly.
  const double from = p->x;
  s.step(10);
  EXPECT_NEAR(std::fabs(p->x - from), 200, 1e-6);
  EXPECT_EQ(p->y, 300) << "straight sideways";
  // With the ten before, 26 frames at 20 make 520, just past the 512 it has to run.
  s.step(16);
  EXPECT_FALSE(p->alive());
}

INSTANTIATE_TEST_SUITE_P(Sides, BoxesRunOff,
                         ::testing::Values(RunCase{"LeftMirrored", 250, true},
                                           RunCase{"Right", 760, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drop at x 620 is 108 from the belt's middle and leads to a hop; the run-off cases at 250 and
// 760 are 262 and 248 away.
TEST_F(BoxesShapes, NearTheConveyorItHopsOntoItsMovingPlaceAndCannotBeTakenForTenFrames) {
  g3_shape* p = ride(other_colour(), kSquare, 200);
  const size_t mark = s.sound_mark();
  down(0, p->x, p->y);
  move(0, 560, 260);
  move(0, 620, 300);
  up(0, 620, 300);  // the finger lifts over the shape it holds: one release, one drop
  ASSERT_TRUE(p->back);
  EXPECT_TRUE(p->md) << "held for the others while it hops back";
  EXPECT_TRUE(p->busy);
  // Another finger's lift while it hops back does not drop it again.
  down(1, 200, 500);
  up(1, 200, 500);
  EXPECT_EQ(effects_since(mark, "snd_gc_shape_drag_fail"), 1);
  for (int i = 0; i < 10 && p->back; ++i) s.step();
  ASSERT_FALSE(p->back);
  EXPECT_TRUE(p->onTransp);
  EXPECT_FALSE(p->md);
  EXPECT_EQ(p->x, 512);
  // The belt place moves on while the shape is away; the tolerance is one frame's travel.
  EXPECT_NEAR(p->y, p->tr_y, 3) << "on its moving place, not where it was taken";
  EXPECT_EQ(p->animation(), "Idle2");
  // Each pass takes two frames, one in down() and one in up(), so four passes use eight and the
  // two steps after them complete the ten.
  for (int f = 1; f <= 8; f += 2) {
    down(0, p->x, p->y);
    EXPECT_FALSE(p->md) << "frame " << f << " after landing";
    up(0, p->x, p->y);
  }
  s.step(2);
  down(0, p->x, p->y);
  EXPECT_TRUE(p->md) << "taken again after ten frames";
}

TEST_F(BoxesShapes, AFullBoxLeavesWithItsFiveShapesInTheirSlotsAndTakesThemAway) {
  std::vector<g3_shape*> in;
  for (int i = 0; i < 5; ++i) {
    g3_shape* p = ride(box().color, i, 200);
    drag_to(*p, box().x, box().y - 60);
    ASSERT_TRUE(p->placed) << i;
    EXPECT_EQ(p->place, box().r_pla[static_cast<size_t>(i)]) << "in the box's order";
    // Each shape lands before the next is taken, so the fifth landing is the last thing to happen
    // before the box checks itself.
    settle(*p);
    in.push_back(p);
  }
  EXPECT_TRUE(box().busy) << "the fifth landing told it to check";
  // A reference rather than a pointer, because it can still be resolved, to null, once the front
  // layer is gone.
  const EntityRef top = box().boxTop;
  s.step(8);
  for (const g3_shape* p : in) {
    EXPECT_EQ(p->x, box().x + g3_box::pl_x[static_cast<size_t>(p->place)]);
    // character_scale adjusts the slot's scale to the kind of shape; for a square it is p_scale
    // itself, as the single drop shows.
    EXPECT_DOUBLE_EQ(p->image_xscale,
                     character_scale(game().g.shape_name[static_cast<size_t>(p->shape)],
                                     g3_shape::p_scale[static_cast<size_t>(p->place)]));
    EXPECT_DOUBLE_EQ(p->depth, -1 + g3_shape::p_depth[static_cast<size_t>(p->place)]);
  }
  const g3_boxTop* front = static_cast<const g3_boxTop*>(game().resolve(top));
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->x, box().x);
  EXPECT_EQ(front->y, box().y + 38);
  EXPECT_GT(box().x, 844) << "the right box goes right";
  s.step(15);
  for (const g3_shape* p : in) EXPECT_FALSE(p->alive());
  EXPECT_EQ(game().resolve(top), nullptr);
  // The counter stood at 1 from the opening, so one completed box makes it 2.
  EXPECT_EQ(control().comp_cnt, 2);
}

TEST_F(BoxesShapes, AHeldShapeStaysBelowTheBannerBandAndOutOfTheTopRightCorner) {
  const double top = game().g.view_y;
  g3_shape* p = ride(other_colour(), kSquare, 250);
  down(0, p->x, p->y);
  move(0, 300, top + 5);
  // Measured while held, since picking a shape up changes its scale and the limit depends on half
  // its height.
  const Rect b = *p->bbox();
  EXPECT_NEAR(p->y, top + p->b_height + (b.bottom - b.top) / 2 + 50, 1e-6) << "ads on";
  game().g.ad = 0;
  move(0, 300, top + 6);
  EXPECT_EQ(p->y, top + 6) << "with ads off up to the top on the left";
  move(0, 700, top + 6);
  // Converts density-independent units to game units. With density 2 and a display twice as tall
  // as the game, the factor is 1 and the gap 50.
  const double dp = game().device().density() * game().g.game_height / game().g.display_h;
  EXPECT_NEAR(p->bbox()->top, top + 50 * dp, 1e-6) << "kept clear of the top right";
  // A finger outside the visible area: the shape waits where it is, its place on the belt too.
  const double x = p->x, y = p->y, tr = p->tr_y;
  move(0, 700, top - 20);
  EXPECT_EQ(p->x, x);
  EXPECT_EQ(p->y, y);
  EXPECT_EQ(p->tr_y, tr);
  move(0, 300, 300);
  // Exactly one frame's 3: the frame spent outside is not made up for.
  EXPECT_EQ(p->tr_y, tr + 3) << "back inside, it goes on";
}

TEST_F(BoxesShapes, TheHintDragsFromTheFirstShapeOfTheBoxsColourToTheBoxAndAPickUpEndsIt) {
  ride(other_colour(), kSquare, -80);  // spaced as the conveyor spaces them
  // The shape of another colour was created first, so the hint has to choose by colour rather than
  // take the first shape it finds.
  g3_shape* mine = ride(box().color, kTriangle, 100);
  ride(box().color, kSquare, -260);
  arm_hint(game(), 1);
  hand_helper* hand = nullptr;
  for (int i = 0; i < 5 && !hand; ++i) {
    s.step();
    hand = game().first<hand_helper>();
  }
  ASSERT_NE(hand, nullptr);
  EXPECT_NEAR(hand->x, mine->x, 1e-9);
  EXPECT_NEAR(hand->y, mine->y, 4) << "where the shape stood when the hint came";
  // The hand is followed until it disappears and its nearest approach kept, so the check does not
  // depend on the frame in which it arrives.
  double closest = 1e9;
  for (int i = 0; i < 120 && game().exists<hand_helper>(); ++i) {
    const hand_helper* h = game().first<hand_helper>();
    closest = std::min(closest, std::hypot(h->x - box().x, h->y - box().y));
    s.step();
  }
  EXPECT_LT(closest, 1e-6) << "carried onto the box";
  // A second hint is called up because the first hand may have gone, and the pick-up needs one to
  // remove.
  arm_hint(game(), 1);
  s.step(2);
  ASSERT_TRUE(game().exists<hand_helper>());
  down(0, mine->x, mine->y);
  ASSERT_TRUE(mine->md);
  EXPECT_FALSE(game().exists<hand_helper>()) << "the pick-up takes the hand away";
  EXPECT_EQ(game().first<helper>()->alarm[helper::kHint], -1) << "and no hint while it is held";
  up(0, mine->x, mine->y);
  // At 30 frames a second 7 s are 210 frames, and the step inside up() has already used one.
  EXPECT_EQ(game().first<helper>()->alarm[helper::kHint], 210 - 1) << "the drop arms it for 7 s";
}

}  // namespace
}  // namespace hp::test
