// The find-the-colour game's rules: how a visit starts, where the characters are laid out and
// walk in any window, what a right and a wrong tap do (also while the found one runs off), the
// praise at the end of a set, the bounces, and what happens between sets: the interstitial
// cadence, the learning sequence and a layout that cannot fit.
#include <cmath>
#include <map>
#include <set>

#include "ads/adsZone.h"
#include "core/routines.h"
#include "games/find_color/g2_wall.h"
#include "games/kit/random_layout.h"
#include "games/win_end.h"
#include "tests/games/find_color/color_game.h"
#include "ui/btnBack.h"

namespace hp::test {
namespace {

// Brings any angle into the range from 0 up to but not including 360. The remainder keeps the sign
// of its input, so -30 stays -30 and needs the added turn to become 330, while 725 becomes 5
// directly.
double heading_of(double d) {
  d = std::fmod(d, 360);
  return d < 0 ? d + 360 : d;
}
// The smaller turn from heading a to heading b, in degrees, signed.
double angle_difference(double a, double b) {
  // From 350 to 10 the raw difference is -340, which becomes 20. From 10 to 350 it is 340, which
  // becomes -20. Headings on either side of 0 therefore compare as close, which the tolerance
  // checks below rely on.
  const double d = heading_of(b - a);
  return d > 180 ? d - 360 : d;
}

// ---- the start of a visit ----

using ColorStart = ColorGame;

TEST_F(ColorStart, TheInstructionComesFirstThenASetOfSixAndTwoSecondsLaterTheFirstColour) {
  ASSERT_TRUE(start());
  for (int i = 0; i < 600 && shapes().empty(); ++i) s.step();
  ASSERT_EQ(shapes().size(), 6u);
  EXPECT_EQ(s.voice_lines_since(0), std::vector<std::string>{"en_g2_looking_for_shapes"});
  EXPECT_GT(game().frame() - screen_start(), 2) << "when the line has been spoken";
  // Taken before the tap below, whose two frames therefore count towards the 60 until the first
  // question.
  const int64_t set_at = game().frame();
  const std::vector<double> drawn = control().colors;
  std::set<int> colours;
  for (const g2_shape* p : shapes()) {
    colours.insert(p->color);
    EXPECT_GE(p->shape, 0);
    EXPECT_LE(p->shape, 4);
    EXPECT_TRUE(p->busy) << "while it makes its entrance";
    EXPECT_EQ(animation(*p), "Appear1");
    EXPECT_FALSE(p->target);
  }
  EXPECT_EQ(colours, std::set<int>(drawn.begin(), drawn.end()));
  EXPECT_EQ(colours.size(), 6u);
  // The set is sorted, so its last element is the highest colour number.
  EXPECT_LE(*colours.rbegin(), 10);
  // -1 stands for a set that is laid out but has no question yet. The first question makes it 0,
  // the index into the drawn colours.
  EXPECT_EQ(control().col_ind, -1);
  EXPECT_EQ(effects_since(0), std::vector<std::string>{"snd_gc_shape_appears"});
  // A tap during the entrance does nothing.
  stand_apart();
  // The characters were stood apart first, so no other one can lie over the centre that is
  // pressed.
  tap(*shapes()[0]);
  EXPECT_FALSE(shapes()[0]->nono);
  EXPECT_EQ(animation(*shapes()[0]), "Appear1");
  // The list is compared from the very start of the run, so a sound made by the ignored tap would
  // show up as a second entry.
  EXPECT_EQ(effects_since(0), std::vector<std::string>{"snd_gc_shape_appears"});

  while (!asked()) s.step();
  // Two seconds at 30 frames a second.
  EXPECT_EQ(game().frame() - set_at, 60);
  EXPECT_EQ(asked()->color, drawn[0]);
  int targets = 0;
  for (const g2_shape* p : shapes()) targets += p->target;
  EXPECT_EQ(targets, 1);
  EXPECT_EQ(s.voice_lines_since(0).back(),
            "en_g2_find_" + game().g.color_name[static_cast<size_t>(drawn[0])]);
}

TEST_F(ColorStart, WithSoundOffTheInstructionStillCallsBackAndTheSetComesAtOnce) {
  // From the screen's first frame, not once its transition is over.
  s.write_file("setting.json", R"({"lang":"en","run":1,"sound":0})");
  Options o = s.options();
  o.launch = "rm_g2_findColor";
  ASSERT_TRUE(s.launch(o));
  // Control comes back as soon as the room is entered, so the few frames until the set appears can
  // be counted.
  ASSERT_TRUE(s.step_until_room("rm_g2_findColor", 120));
  for (int i = 0; i < 20 && shapes().empty(); ++i) s.step();
  ASSERT_EQ(shapes().size(), 6u);
  EXPECT_LE(game().frame() - screen_start(), 4);
  const int64_t set_at = game().frame();
  while (!asked()) s.step();
  EXPECT_EQ(game().frame() - set_at, 60);
}

// ---- the layout and the band, in four windows ----

struct WindowCase {
  const char* name;
  int w, h;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorBand : public ColorGame, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ColorBand, TheSetIsLaidOutInTheMiddleAndTheWallsKeepEveryoneInTheBand) {
  const WindowCase c = GetParam();
  ASSERT_TRUE(start({{"sound", 0}}, {}, 7, c.w, c.h));
  const Globals& g = game().g;
  for (int i = 0; i < 20 && shapes().empty(); ++i) s.step();
  ASSERT_EQ(shapes().size(), 6u);

  // Laid out in the middle, clear of each other, the ad zone and the back button.
  std::vector<Rect> keep_clear = {*game().first<btnBack>()->bbox()};
  if (const adsZone* z = game().first<adsZone>()) keep_clear.push_back(*z->bbox());
  const auto cast = shapes();
  for (size_t i = 0; i < cast.size(); ++i) {
    const Rect b = *cast[i]->bbox();
    const double w = b.right - b.left, h = b.bottom - b.top;
    // Half the width keeps the whole box inside the margins of 150 on the left and 50 on the
    // right. A character 100 wide may stand from 200 to 924, and the check allows one unit more on
    // either side.
    EXPECT_GE(cast[i]->x, w / 2 + 150 - 1);
    EXPECT_LE(cast[i]->x, 1024 - w / 2 - 50 + 1);
    // The margin is a fifth of the height plus 50. In a view 600 high that begins at 0, a
    // character 100 tall may stand from 50 + 120 + 50 = 220 to 380. The walls there are at 90 and
    // 510, so a set starts clear of them.
    EXPECT_GE(cast[i]->y, g.view_y + h / 2 + 0.2 * g.game_height + 50 - 1);
    EXPECT_LE(cast[i]->y, g.view_y + g.game_height - h / 2 - 0.2 * g.game_height - 50 + 1);
    for (const Rect& r : keep_clear) EXPECT_FALSE(b.overlaps(r));
    for (size_t j = i + 1; j < cast.size(); ++j) EXPECT_FALSE(b.overlaps(*cast[j]->bbox()));
  }

  // The walls: top and bottom at 15 % in from their edges across the whole visible width, the
  // sides covering the band between them; none stretched to the window.
  std::map<int, const g2_wall*> walls;
  for (const g2_wall* wall : game().all<g2_wall>()) walls[wall->pos] = wall;
  // This must stop the test when it fails, because looking up a side that is not in the map yields
  // a null wall, which the lines below would dereference.
  ASSERT_EQ(walls.size(), 4u);
  const double top = g.view_y + 0.15 * g.game_height;
  const double bottom = g.view_y + g.game_height - 0.15 * g.game_height;
  EXPECT_NEAR(walls[kWallTop]->y, top, 1e-6);
  EXPECT_NEAR(walls[kWallBottom]->y, bottom, 1e-6);
  for (int side : {kWallTop, kWallBottom}) {
    const Rect b = *walls[side]->bbox();
    // The box may reach past the view but must not fall short of it, or a character could slip by
    // at the end of the wall.
    EXPECT_LE(b.left, g.view_x);
    EXPECT_GE(b.right, g.view_x + g.game_width);
  }
  for (int side : {kWallLeft, kWallRight}) {
    const Rect b = *walls[side]->bbox();
    EXPECT_LE(b.top, top);
    EXPECT_GE(b.bottom, bottom);
    EXPECT_EQ(walls[side]->image_xscale, 30) << "as the layout placed it";
  }

  // Left to walk for half a minute, with hints coming, nobody leaves the band.
  for (int i = 0; i < 900; ++i) {
    s.step();
    for (const g2_shape* p : shapes()) {
      // A character's own position is compared with the wall's, not the two boxes, since boxes may
      // overlap for the frame in which a bounce is handled. The first character found outside ends
      // the test and names the frame.
      ASSERT_GT(p->y, walls[kWallTop]->y) << "frame " << i;
      ASSERT_LT(p->y, walls[kWallBottom]->y) << "frame " << i;
      ASSERT_GT(p->x, walls[kWallLeft]->x) << "frame " << i;
      ASSERT_LT(p->x, walls[kWallRight]->x) << "frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ColorBand,
                         ::testing::Values(WindowCase{"Wide16by9", 1280, 720},
                                           WindowCase{"Tablet4by3", 1024, 768},
                                           WindowCase{"WidePhone", 2400, 1080},
                                           WindowCase{"Square", 800, 800}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- taps ----

using ColorTaps = ColorGame;

TEST_F(ColorTaps, ARightTapRunsItOffAlongACurveToTheLeftWhileTheOthersCheerThenTheNextIsAsked) {
  ASSERT_TRUE(start());
  g2_shape* t = wait_for_question();
  ASSERT_NE(t, nullptr);
  stand_apart();
  t->x = 700;  // well right of the bend
  t->y = 330;
  // Standing apart left its speed at 0, so this is still its place when the press arrives and the
  // path must begin exactly here.
  const double x0 = t->x, y0 = t->y;
  const size_t mark = s.sound_mark();
  tap(*t);
  ASSERT_TRUE(t->hit);
  EXPECT_EQ(effects_since(mark), std::vector<std::string>{"snd_g2_shape_tap_right"});
  EXPECT_EQ(animation(*t), "Run1");
  ASSERT_TRUE(t->path.active());
  const auto& pts = t->path.path->points();
  EXPECT_EQ(pts.front().x, x0);
  EXPECT_EQ(pts.front().y, y0);
  // Left of the screen's edge at 0, so it is out of sight when the run ends.
  EXPECT_EQ(pts.back().x, -150);
  EXPECT_EQ(pts.back().y, 268);
  // The first is the shortest distance from a path point to the bend at (152, 268), the second the
  // largest turn between two neighbouring stretches of the path.
  double nearest = 1e9, sharpest = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    nearest = std::min(nearest, dist(pts[i].x, pts[i].y, 152, 268));
    // A turn needs three points in a row. Adding to the index, instead of subtracting from the
    // unsigned size, keeps the test right for a very short path as well.
    if (i + 2 < pts.size()) {
      const double a = point_direction(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
      const double b = point_direction(pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
      sharpest = std::max(sharpest, std::fabs(angle_difference(a, b)));
    }
  }
  EXPECT_LT(nearest, 1) << "it bends towards the point";
  EXPECT_LT(sharpest, 15) << "smoothly, without a corner";
  for (const g2_shape* p : shapes()) {
    if (p == t) continue;
    EXPECT_TRUE(p->happy);
    EXPECT_EQ(animation(*p), "Happy1");
    EXPECT_EQ(p->speed, 0);
  }

  // At 8 units a frame, facing the way it runs: mirrored once it heads left.
  const EntityRef ref = t->ref();
  const double before_x = t->x, before_y = t->y;
  s.step();
  // The straight distance between two points of a curve is a little shorter than the way along it,
  // hence the tolerance.
  EXPECT_NEAR(dist(before_x, before_y, t->x, t->y), 8, 0.5);
  // With the step before, this makes 41 frames at 8 units, about 330 units along the path, enough
  // for it to be heading left.
  s.step(40);
  EXPECT_LT(t->drawer_entity()->image_yscale, 0);
  // Marked during the run, so that only what is spoken from here on is compared: the next question
  // and nothing else.
  const size_t asked_mark = s.sound_mark();
  ASSERT_TRUE(until_gone(ref));
  // The question moves on when the found one has gone, not when it is tapped.
  EXPECT_EQ(control().col_ind, 1);
  ASSERT_NE(asked(), nullptr);
  EXPECT_EQ(asked()->color, control().colors[1]);
  EXPECT_EQ(s.voice_lines_since(asked_mark),
            std::vector<std::string>{
                "en_g2_find_" + game().g.color_name[static_cast<size_t>(control().colors[1])]});
  // The flag is down already while the cheer animation may still be playing. The animation's end
  // reads it to choose between another cheer and walking on, which is why the loop below has to
  // wait.
  for (const g2_shape* p : shapes()) EXPECT_FALSE(p->happy);
  // The cheering ones walk on at the next end of their cheer.
  for (int i = 0; i < 200; ++i) {
    const auto cast = shapes();
    if (std::all_of(cast.begin(), cast.end(),
                    [&](const g2_shape* p) { return animation(*p) == "Run1"; }))
      break;
    s.step();
  }
  for (const g2_shape* p : shapes()) {
    EXPECT_EQ(animation(*p), "Run1");
    EXPECT_EQ(p->speed, 2);
  }
}

TEST_F(ColorTaps, AfterAWrongTapNobodyTakesAPressUntilItsNoHasEnded) {
  ASSERT_TRUE(start());
  g2_shape* t = wait_for_question();
  ASSERT_NE(t, nullptr);
  stand_apart();
  g2_shape* wrong = not_asked();
  const size_t mark = s.sound_mark();
  tap(*wrong);
  EXPECT_TRUE(wrong->nono);
  EXPECT_EQ(animation(*wrong), "No1");
  EXPECT_EQ(wrong->speed, 0);
  // The wrong tap makes all the characters busy, the asked one included, and that is what turns
  // presses away until the no has ended.
  for (const g2_shape* p : shapes()) EXPECT_TRUE(p->busy);
  EXPECT_EQ(effects_since(mark), std::vector<std::string>{"snd_g2_shape_tap_fail"});

  // Press every character in turn, the asked one too, as long as the no goes on.
  int pressed = 0;
  for (int round = 0; round < 40 && animation(*wrong) == "No1"; ++round)
    for (g2_shape* p : shapes()) {
      // Each tap takes two frames, so the no can end in the middle of a round. Without this check
      // the next tap would be a valid one and could send the asked character off.
      if (animation(*wrong) != "No1") break;
      tap(*p);
      ++pressed;
      EXPECT_FALSE(p->hit);
      // The one shaking its head has its flag up from the first tap, so only the others can show
      // that a press was ignored.
      if (p != wrong) {
        EXPECT_FALSE(p->nono);
      }
    }
  // Makes sure that the loop really pressed several characters during the no and did not pass by
  // ending at once.
  EXPECT_GT(pressed, 3);
  EXPECT_EQ(effects_since(mark), std::vector<std::string>{"snd_g2_shape_tap_fail"})
      << "nothing reacted";
  EXPECT_EQ(control().col_ind, 0);

  ASSERT_EQ(animation(*wrong), "Run1");
  EXPECT_FALSE(wrong->nono);
  EXPECT_EQ(wrong->speed, 2);
  for (const g2_shape* p : shapes()) EXPECT_FALSE(p->busy);
  // The same character as before the wrong tap: the question did not change, so it is still the
  // right answer.
  tap(*t);
  EXPECT_TRUE(t->hit) << "presses are taken again";
}

TEST_F(ColorTaps, WhileTheFoundOneRunsOffATapOnAnotherIsWrongAndTheQuestionWaits) {
  ASSERT_TRUE(start());
  g2_shape* t = wait_for_question();
  ASSERT_NE(t, nullptr);
  stand_apart();
  const EntityRef ref = t->ref();
  tap(*t);
  s.step(3);
  // The running one is still marked as the target, so this picks one of those that stay behind.
  g2_shape* other = not_asked();
  tap(*other);
  EXPECT_TRUE(other->nono);
  EXPECT_EQ(animation(*other), "No1");
  EXPECT_EQ(control().col_ind, 0) << "the question has not moved on";
  // The no stops the characters that stay, but not a run already under way, and the end of that
  // run still brings the next question.
  ASSERT_TRUE(until_gone(ref)) << "the found one runs on";
  EXPECT_EQ(control().col_ind, 1);
}

TEST_F(ColorTaps, TappingTheRunningOneAgainStartsItsRunAfreshFromWhereItIs) {
  ASSERT_TRUE(start());
  g2_shape* t = wait_for_question();
  ASSERT_NE(t, nullptr);
  stand_apart();
  tap(*t);
  s.step(8);
  // Where it is when the second press lands. The new path has to begin here and not at the place
  // of the first tap.
  const double x = t->x, y = t->y;
  const size_t mark = s.sound_mark();
  tap(*t);
  EXPECT_EQ(effects_since(mark), std::vector<std::string>{"snd_g2_shape_tap_right"});
  ASSERT_TRUE(t->path.active());
  EXPECT_EQ(t->path.path->points().front().x, x);
  EXPECT_EQ(t->path.path->points().front().y, y);
  // The position is the share of the path covered, from 0 to 1. After the tap's two frames it is
  // small again, which shows a new run and not the old one going on.
  EXPECT_LT(t->path.position, 0.1);
  for (const g2_shape* p : shapes()) {
    if (p != t) {
      EXPECT_EQ(animation(*p), "Happy1");
    }
  }
}

TEST_F(ColorTaps, ACheerEndingWhileAnotherSaysNoLeavesEveryoneWaitingForTheNo) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  stand_apart();
  // The argument is how many unasked characters to skip, so these are two different ones.
  g2_shape* says_no = not_asked(0);
  g2_shape* cheered = not_asked(1);
  tap(*says_no);
  ASSERT_TRUE(says_no->nono);
  // A cheer that was left over from a found one ends now, its cheering over.
  cheered->happy = false;
  cheered->aniName = "Happy1";
  cheered->user_event(g2_shape::kAnimationEnded);
  EXPECT_EQ(animation(*cheered), "Run1") << "it walks on";
  // The end of a cheer must not lift the block that belongs to the no. If it did, presses would be
  // taken while the head is still shaking.
  for (const g2_shape* p : shapes()) EXPECT_TRUE(p->busy);
}

TEST_F(ColorTaps, ThePraisePlaysOncePerSetWhenTheSixthIsHalfwayOut) {
  ASSERT_TRUE(start());
  const size_t mark = s.sound_mark();
  const auto praise_lines = [&] {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start, so this counts the
    // lines that begin with the prefix.
    for (const std::string& v : s.voice_lines_since(mark)) n += v.rfind("en_gc_win_", 0) == 0;
    return n;
  };
  for (int k = 0; k < 6; ++k) {
    g2_shape* t = wait_for_question();
    ASSERT_NE(t, nullptr);
    stand_apart();
    tap(*t);
    const EntityRef ref = t->ref();
    if (k < 5) {
      ASSERT_TRUE(until_gone(ref));
      EXPECT_EQ(praise_lines(), 0) << "not before the sixth";
      continue;
    }
    // It looks at how far it has come at the start of a frame, before it moves on.
    double two_before = 0, before = t->path.position;
    while (praise_lines() == 0 && game().resolve(ref)) {
      two_before = before;
      before = t->path.position;
      s.step();
    }
    // The loop also ends when the character has gone without any praise, and this tells the two
    // endings apart.
    ASSERT_EQ(praise_lines(), 1);
    EXPECT_GT(before, 0.5) << "past halfway";
    EXPECT_LE(two_before, 0.5) << "at the first frame past it";
    EXPECT_TRUE(t->inspPlay);
    ASSERT_TRUE(until_gone(ref));
    // It stays past halfway for the rest of its run, so the raised flag has to keep the line from
    // starting again in every later frame.
    EXPECT_EQ(praise_lines(), 1) << "only once";
  }
}

// ---- bounces ----

struct WallBounceCase {
  const char* name;
  int side;
  double heading;  // walking into the wall
  double dx, dy;   // the push back in
  double turned;   // the mirrored heading, give or take 10
};

void PrintTo(const WallBounceCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorWallBounce : public ColorGame, public ::testing::WithParamInterface<WallBounceCase> {};

TEST_P(ColorWallBounce, PushesItTenUnitsBackInAndMirrorsItsHeading) {
  const WallBounceCase c = GetParam();
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  stand_apart();
  g2_shape* p = shapes()[0];
  const g2_wall* wall = nullptr;
  for (const g2_wall* w : game().all<g2_wall>())
    if (w->pos == c.side) wall = w;
  ASSERT_NE(wall, nullptr);
  const Rect wb = *wall->bbox();
  const Rect pb = *p->bbox();
  // The half sizes turn the edge of a box into a centre position, since a character's position is
  // the middle of its box.
  const double half_w = (pb.right - pb.left) / 2, half_h = (pb.bottom - pb.top) / 2;
  // Just overlapping the wall, away from the others.
  switch (c.side) {
    case kWallTop:
      // Sinks the box 4 units into the wall. With the wall's lower edge at 90 and a half height of
      // 50, the centre is at 136 and the top at 86. The push of 10 moves the top to 96, clear of
      // the wall again.
      p->x = 500, p->y = wb.bottom + half_h - 4;
      break;
    case kWallBottom:
      p->x = 500, p->y = wb.top - half_h + 4;
      break;
    case kWallLeft:
      // A height of 180 is well above the row at 288 where the others stand, so no second bounce
      // mixes in.
      p->x = wb.right + half_w - 4, p->y = 180;
      break;
    default:
      p->x = wb.left - half_w + 4, p->y = 180;
      break;
  }
  // Standing still, it can be moved only by the push, so the distance can be checked exactly.
  p->speed = 0;
  p->direction = c.heading;
  const double x = p->x, y = p->y;
  s.step();
  EXPECT_NEAR(p->x, x + c.dx, 1e-9);
  EXPECT_NEAR(p->y, y + c.dy, 1e-9);
  // The mirrored heading is varied by up to 10 degrees either way, and the tiny extra only allows
  // for rounding.
  EXPECT_LE(std::fabs(angle_difference(heading_of(p->direction), c.turned)), 10 + 1e-9);
}

// Headings run anticlockwise from 0 at the right, with 90 pointing up, while y grows downwards.
// Top and bottom walls turn a heading h into 360 - h, so 60 becomes 300. The side walls turn it
// into 180 - h, so 150 becomes 30.
INSTANTIATE_TEST_SUITE_P(Sides, ColorWallBounce,
                         ::testing::Values(WallBounceCase{"Top", kWallTop, 60, 0, 10, 300},
                                           WallBounceCase{"Bottom", kWallBottom, 300, 0, -10, 60},
                                           WallBounceCase{"Left", kWallLeft, 150, 10, 0, 30},
                                           WallBounceCase{"Right", kWallRight, 30, -10, 0, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnBackCase {
  const char* name;
  bool back_button;  // else the ad zone
};

void PrintTo(const TurnBackCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorTurnBack : public ColorGame, public ::testing::WithParamInterface<TurnBackCase> {};

TEST_P(ColorTurnBack, StepsBackAndTurnsRoundBy180GiveOrTake20) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  stand_apart();
  // Both lie above the band in this window: take the walls away to walk a character there.
  for (g2_wall* w : game().all<g2_wall>()) w->destroy();
  // The cast gives both branches a common type, as pointers to two unrelated entity classes do not
  // convert to each other.
  const Entity* block = GetParam().back_button ? static_cast<const Entity*>(game().first<btnBack>())
                                               : game().first<adsZone>();
  ASSERT_NE(block, nullptr);
  const Rect b = *block->bbox();
  g2_shape* p = shapes()[0];
  const Rect pb = *p->bbox();
  p->x = (b.left + b.right) / 2;
  // Placed from below with 4 units of overlap, so the contact is there in the very next frame.
  p->y = b.bottom + (pb.bottom - pb.top) / 2 - 4;
  p->speed = 2;
  p->direction = 100;  // on into it
  const double x = p->x, y = p->y;
  s.step();
  // It walks at 2 units a frame, so an unchanged position means that the frame's move was taken
  // back. The walls, in contrast, push by a fixed distance.
  EXPECT_EQ(p->x, x);
  EXPECT_EQ(p->y, y);
  // Turning round from 100 gives 280, with up to 20 degrees of variation either way.
  EXPECT_LE(std::fabs(angle_difference(heading_of(p->direction), 280)), 20 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ColorTurnBack,
                         ::testing::Values(TurnBackCase{"BackButton", true},
                                           TurnBackCase{"AdZone", false}),
                         [](const auto& info) { return std::string(info.param.name); });

using FindColor = ColorGame;

TEST_F(FindColor, OneOnItsWayOutPassesThroughTheOthersWhoStillBounceOffEachOther) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  stand_apart();
  g2_shape* a = shapes()[0];
  g2_shape* b = shapes()[1];
  const Rect ab = *a->bbox();
  // Below the row of the others.
  a->x = 500;
  a->y = 400;
  // One box width to the right less 6 units, so the two overlap by 6.
  b->x = 500 + (ab.right - ab.left) - 6;
  b->y = 400;
  a->direction = 10;
  b->direction = 200;
  // Only the flag is raised, without a tap, so no path starts. Both stand still and keep the same
  // overlap through the two steps, and the flag alone decides whether they bounce.
  a->hit = true;
  s.step();
  EXPECT_EQ(a->direction, 10);
  EXPECT_EQ(b->direction, 200) << "no bounce off one running away";
  a->hit = false;
  s.step();
  // Each takes over the other's heading, with no random turn added, so the values can be compared
  // exactly.
  EXPECT_EQ(a->direction, 200) << "headings exchanged";
  EXPECT_EQ(b->direction, 10);
}

// ---- between sets ----

struct CadenceCase {
  const char* name;
  bool ads_on, ready, learn;
  int sets;
  std::vector<int> offered_after;
  double counted;  // compCnt at the end
};

void PrintTo(const CadenceCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorCadence : public ColorGame, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(ColorCadence, AnInterstitialIsOfferedAfterSets3And6And9OnlyWhenReady) {
  const CadenceCase c = GetParam();
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  game().g.ad = c.ads_on;
  game().g.learn = c.learn;
  std::vector<int> offered;
  for (int n = 1; n <= c.sets; ++n) {
    interstitial_ready(c.ready);
    // Moves the controller to its last colour and asks for the next one, so the whole end of a set
    // runs within this call and its results can be read without a step.
    finish_set();
    if (win_end* w = game().first<win_end>()) {
      EXPECT_TRUE(w->inter_only) << "it only carries the interstitial";
      offered.push_back(n);
      w->destroy();
    }
    // Each new set comes at once underneath: six more in new colours, none asked yet.
    ASSERT_EQ(shapes().size(), 6u);
    // Back to no question: the new set waits for its own first colour, as at the start of a visit.
    EXPECT_EQ(control().col_ind, -1);
    std::set<int> colours;
    for (const g2_shape* p : shapes()) colours.insert(p->color);
    EXPECT_EQ(colours, std::set<int>(control().colors.begin(), control().colors.end()));
    EXPECT_EQ(colours.size(), 6u);
  }
  EXPECT_EQ(offered, c.offered_after);
  // The count goes on across the whole visit and is not reset by an offer, which is why the offers
  // fall on its multiples of 3.
  EXPECT_EQ(control().compCnt, c.counted);
  EXPECT_EQ(game().pending_room(), kNoRoom);
}

// Ten sets show the third offer and one set without an offer after it. With ads off the count
// stays at 0. The learning case stops at two sets because the third would leave the room.
INSTANTIATE_TEST_SUITE_P(
    Sets, ColorCadence,
    ::testing::Values(CadenceCase{"Ready", true, true, false, 10, {3, 6, 9}, 10},
                      CadenceCase{"NoneReady", true, false, false, 7, {}, 7},
                      CadenceCase{"AdsOffNotEvenCounted", false, true, false, 7, {}, 0},
                      CadenceCase{"LearningTwoSetsStay", true, true, true, 2, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindColor, InTheLearningSequenceTheThirdSetLeadsToTheFillTheBoxesGame) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  game().g.learn = true;
  interstitial_ready(true);
  finish_set();
  finish_set();
  // Gives a room change time to happen, so staying here shows that two sets are not enough.
  s.step(30);
  EXPECT_EQ(s.room(), "rm_g2_findColor");
  // Made ready on purpose: the third set is one that would offer an interstitial outside the
  // sequence, so its absence is due to the learning flag.
  interstitial_ready(true);
  finish_set();
  EXPECT_EQ(game().first<win_end>(), nullptr) << "no interstitial in the sequence";
  // Read before any further step: the old characters are destroyed and no new ones have been made
  // while the room change is pending.
  EXPECT_TRUE(shapes().empty()) << "no fourth set";
  EXPECT_TRUE(s.step_until_room("rm_g3_fillBoxes", 120));
  const auto rooms = s.rooms_started();
  EXPECT_EQ(rooms.end()[-2], "rm_free_res");
}

TEST_F(FindColor, ALayoutThatCannotFitGivesUpAtThe27thRestartAndGoesBackToTheMenu) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_question(), nullptr);
  // Characters grown far beyond the band's room: no two of them fit side by side.
  for (g2_shape* p : shapes()) p->image_xscale = p->image_yscale = 3;
  // Runs the layout again over the enlarged characters. All its restarts happen within this call,
  // so the count can be read right after it.
  control().user_event(g2_control::kLayOutSet);
  EXPECT_EQ(control().rel_cnt, 27);
  EXPECT_EQ(
      s.debug_frames("ERROR!! Shapes completly not fit in to the room space! Exiting game!").size(),
      1u);
  EXPECT_GE(s.debug_frames(kLayoutWarning).size(), 27u);
  EXPECT_TRUE(s.step_until_room("rm_menu", 120));
}

}  // namespace
}  // namespace hp::test
