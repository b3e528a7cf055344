// A small child's tap on a character: the body answers, and so do its cap, hands and feet and a
// little around them; between two characters the nearer one answers, and a body always wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "input/mtObj.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

struct Character : mtObj {
  HP_ENTITY(Character)
  int presses = 0;
  void on_create() override {
    mtObj::on_create();
    mt_reach = true;
  }
  void on_press() override { ++presses; }
  void on_draw() override {}
};

struct Pad : mtObj {
  HP_ENTITY(Pad)
  int presses = 0;
  void on_press() override { ++presses; }
};

// Where on a part of the figure the finger lands: near the edge of its picture that points away
// from the body (an eighth of the way in), mostly off the body's box.
enum class Side { top, right, bottom };
struct Part {
  const char* slot;
  Side side;
};

struct ReachCase {
  const char* shape;
  std::vector<Part> parts;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.shape; }

std::string case_name(const ::testing::TestParamInfo<ReachCase>& info) {
  return info.param.shape;
}

class CharacterReach : public ::testing::TestWithParam<ReachCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(s.launch_on("rm_langSel")); }
  Character* character(double x, double y) {
    Character* c = s.game().create_at_depth<Character>(x, y, -10);
    EXPECT_TRUE(c->set_skeleton(std::string("spr_a_") + GetParam().shape));
    c->image_xscale = c->image_yscale = 0.36;  // as the games show them
    return c;
  }
  // A point on a slot's picture in the setup pose, where the child's finger lands.
  static Point2 point_on(const Character& c, const Part& part) {
    const int index = c.skeleton().skeleton()->slot_index(part.slot);
    for (const DrawnSlot& d :
         c.skeleton().layout(c.x, c.y, c.image_xscale, c.image_yscale, c.image_angle, 1)) {
      if (d.slot != index) continue;
      Rect r{d.corners[0].x, d.corners[0].y, d.corners[0].x, d.corners[0].y};
      for (const QuadCorner& q : d.corners) {
        r.left = std::min(r.left, q.x);
        r.right = std::max(r.right, q.x);
        r.top = std::min(r.top, q.y);
        r.bottom = std::max(r.bottom, q.y);
      }
      const double mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
      switch (part.side) {
        case Side::top: return {mx, r.top + (my - r.top) / 4};
        case Side::right: return {r.right - (r.right - mx) / 4, my};
        case Side::bottom: return {mx, r.bottom - (r.bottom - my) / 4};
      }
    }
    ADD_FAILURE() << "no slot " << part.slot;
    return {0, 0};
  }
  Scenario s;
};

TEST_P(CharacterReach, CapHandAndFootAnswerAndAPointJustOutsideDoesNot) {
  Character* c = character(512, 300);
  for (const Part& p : GetParam().parts) {
    const Point2 at = point_on(*c, p);
    const int before = c->presses;
    s.tap(at.x, at.y);
    EXPECT_EQ(c->presses, before + 1) << p.slot;
  }
  const Rect reach = *c->reach_box();
  const int before = c->presses;
  s.tap(reach.right + 2, (reach.top + reach.bottom) / 2);
  s.tap((reach.left + reach.right) / 2, reach.top - 2);
  EXPECT_EQ(c->presses, before);
}

TEST_P(CharacterReach, TheAreaIsAtLeastSixtyFourDpAcrossOnASmallWindow) {
  Character* c = character(512, 300);
  c->image_xscale = c->image_yscale = 0.1;  // drawn tiny
  const View& v = s.game().view();
  const double dp = s.game().device().density() * v.w / v.port_w;
  const Rect r = *c->reach_box();
  EXPECT_GE(r.right - r.left, 64 * dp - 1e-9);
  EXPECT_GE(r.bottom - r.top, 64 * dp - 1e-9);
  s.tap((r.left + r.right) / 2 + 30 * dp, (r.top + r.bottom) / 2);
  EXPECT_EQ(c->presses, 1);
}

TEST_P(CharacterReach, BetweenTwoNeighboursTheNearerAnswersAndABodyBeatsAReach) {
  Character* left = character(450, 300);
  Character* right = character(450, 300);
  const Rect body = *left->bbox();
  const double w = body.right - body.left;
  right->x = left->x + w + 6;  // a narrow gap between the bodies, where the reaches overlap
  const double gap_left = body.right, gap_right = right->bbox()->left;
  const double mid_y = (body.top + body.bottom) / 2;
  ASSERT_LT(gap_left, gap_right);
  ASSERT_GT(left->reach_box()->right, gap_right) << "the reaches overlap";
  // A third of the way across the gap: nearer the left one's centre.
  s.tap(gap_left + (gap_right - gap_left) / 3, mid_y);
  EXPECT_EQ(left->presses, 1);
  EXPECT_EQ(right->presses, 0);
  // On the right one's body, inside the left one's reach: the body wins.
  s.tap(right->bbox()->left + 1, mid_y);
  EXPECT_EQ(left->presses, 1);
  EXPECT_EQ(right->presses, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CharacterReach,
    ::testing::Values(ReachCase{"circle", {{"cap_fill", Side::top}, {"arm_r", Side::right}, {"leg_l", Side::bottom}}},
                      ReachCase{"pentagon", {{"cap_fill", Side::top}, {"arm_r", Side::right}, {"leg_l", Side::bottom}}},
                      ReachCase{"rectangle", {{"cap_fill", Side::top}, {"arm_r", Side::right}, {"leg_l", Side::bottom}}},
                      ReachCase{"square", {{"cap_fill", Side::top}, {"arm_r", Side::right}, {"leg_l", Side::bottom}}},
                      ReachCase{"triangle", {{"cap_fill", Side::top}, {"arm_r", Side::right}, {"leg_l", Side::bottom}}}),
    case_name);

// Something beneath a character (a wall, the truck) loses to the character's reach; something
// above it (a dialog's locker) keeps the press.
TEST(CharacterReachDepth, TheReachWinsOnlyOverWhatLiesBeneathTheCharacter) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_langSel"));
  Game& g = s.game();
  Character* c = g.create_at_depth<Character>(512, 300, -10);
  ASSERT_TRUE(c->set_skeleton("spr_a_square"));
  c->image_xscale = c->image_yscale = 0.36;
  Pad* under = g.create_at_depth<Pad>(512, 300, 50);
  under->mask_index = s.solid_image(1000, 560);
  const Rect r = *c->reach_box();
  const double x = r.right - 1, y = (r.top + r.bottom) / 2;
  ASSERT_FALSE(c->bbox()->contains(x, y));
  s.tap(x, y);
  EXPECT_EQ(c->presses, 1);
  EXPECT_EQ(under->presses, 0);
  Pad* over = g.create_at_depth<Pad>(512, 300, -50);
  over->mask_index = under->mask_index;
  s.tap(x, y);
  EXPECT_EQ(c->presses, 1);
  EXPECT_EQ(over->presses, 1);
}

}  // namespace
}  // namespace hp::test
