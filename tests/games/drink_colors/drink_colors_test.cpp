// The drink-the-colours game: the start and the row of glasses, the layout, the walk in, the
// drops of a glass, drinking and refusing, the hint, the interstitial's cadence and the end of
// the learning sequence.
#include <algorithm>
#include <cmath>
#include <set>

#include "ads/adsZone.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "games/drink_colors/g4_penekZone.h"
#include "games/drink_colors/g4_shapePlacer.h"
#include "games/hand_helper.h"
#include "games/kit/random_layout.h"
#include "games/win_end.h"
#include "tests/games/drink_colors/drink_game.h"
#include "ui/btnBack.h"

namespace hp::test {
namespace {

using nlohmann::json;

// ---- the start and the row ----

TEST_F(DrinkGame, ASetIsElevenGlassesOfEveryColourInARowAndSixColourlessShapes) {
  ASSERT_TRUE(start({{"sound", 0}}));
  // The wait is bounded at 60 frames, so a row that never appears fails the size assertion below
  // instead of hanging the test.
  for (int i = 0; i < 60 && glasses().empty(); ++i) s.step();
  const auto row = glasses();
  ASSERT_EQ(row.size(), 11u);
  std::set<int> colours;
  for (size_t i = 0; i < row.size(); ++i) {
    // Positions are 93 units apart from 46, so the eleventh glass (i = 10) stands at 46 + 930 =
    // 976.
    EXPECT_DOUBLE_EQ(row[i]->x, 46 + 93.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(row[i]->y, 510);
    EXPECT_EQ(row[i]->color, control().d_colors[i]);
    EXPECT_EQ(row[i]->image_alpha, 0) << "hidden until the first shape moves in";
    EXPECT_TRUE(row[i]->busy);
    colours.insert(row[i]->color);
  }
  // The set drops duplicates, so eleven entries from eleven glasses means that no colour occurs
  // twice.
  EXPECT_EQ(colours.size(), 11u);
  ASSERT_EQ(shapes().size(), 6u);
  const ColorComponents colourless = body_components(game(), kColorless);
  for (const g4_shape* sh : shapes()) {
    EXPECT_EQ(sh->body, colourless);
    // Shape 0 is drawn at half the scale of the others, here and when it has grown in the middle
    // of the stage.
    const double s0 = sh->shape == 0 ? 0.13 : 0.26;
    EXPECT_NEAR(sh->image_xscale, s0, 1e-9) << "shape " << sh->shape;
    EXPECT_EQ(sh->animation(), "Appear1");
  }
}

TEST_F(DrinkGame, SeventyFiveFramesAfterTheSetTheGlassesFadeInAndTheFirstShapeWalksIn) {
  ASSERT_TRUE(start());
  while (!target()) s.step();
  // The loop has no break, so this ends as the frame of the last appearance sound. It stays at -1
  // if there was none, and the comparison with the instruction's frame then fails.
  int64_t laid_out = -1;
  for (const json& line : s.trace_of("sound"))
    if (line["asset"] == "snd_gc_shape_appears") laid_out = line["frame"].get<int64_t>();
  int64_t said = -1;
  for (const json& line : s.trace_of("sound"))
    if (line["asset"] == "en_g4_colorize") said = line["frame"].get<int64_t>();
  ASSERT_GE(said, 0) << "the instruction comes first";
  ASSERT_GT(laid_out, said);
  const auto moved_in = s.debug_frames("Shape move in");
  ASSERT_EQ(moved_in.size(), 1u);
  // The gap runs from the last appearance sound to the debug line. Exactly one such line is
  // asserted first, so the index is valid and no second shape has started walking.
  EXPECT_EQ(moved_in[0] - laid_out, 75);
  g4_shape* t = target();
  EXPECT_TRUE(t->moveIn);
  EXPECT_EQ(t->animation(), "Run1");
  EXPECT_EQ(t->depth, -2) << "in front of the shapes that wait";
  // Ten frames are enough for the fade but not for the walk, so the glasses are already fully
  // visible while they still cannot be taken.
  s.step(10);
  for (const g4_juice* j : glasses()) EXPECT_EQ(j->image_alpha, 1);
  EXPECT_TRUE(glasses_busy()) << "no glass can be taken while the shape walks in";
}

TEST_F(DrinkGame, TheShapeWalksToTheMiddleGrowingAndFacingTheWayItGoesThenAsksForItsJuice) {
  ASSERT_TRUE(start());
  while (!target()) s.step();
  g4_shape* t = target();
  const double from_x = t->x;
  // The sign the horizontal scale must have: a shape that starts at 700 has to go left, so going
  // is -1 and its image_xscale must be negative for the product to be positive.
  const double going = from_x < 524 ? 1 : -1;
  // With this factor shape 0 grows from 0.13 to 0.22 and the others from 0.26 to 0.44.
  const double k = t->shape == 0 ? 0.5 : 1;
  double last_scale = 0.26 * k;
  const size_t mark = s.sound_mark();
  s.step();
  // Measured from the position read before the step, so the target must not have moved yet when it
  // is first seen.
  EXPECT_NEAR(dist(from_x, t->ystart, t->x, t->y), 8, 0.05) << "8 units in the first frame";
  while (t->moveIn) {
    // The scale's sign carries the facing, so growth is judged on the absolute value. The small
    // margin lets two equal frames pass despite rounding.
    EXPECT_GE(std::fabs(t->image_xscale), last_scale - 1e-9);
    // Facing is checked just in frames with a real sideways move; a nearly vertical step says
    // nothing about left or right.
    if (std::fabs(t->x - t->xprevious) > 0.01) {
      EXPECT_GT(t->image_xscale * going, 0);
    }
    last_scale = std::fabs(t->image_xscale);
    s.step();
  }
  EXPECT_DOUBLE_EQ(t->x, 524);
  EXPECT_DOUBLE_EQ(t->y, 324);
  EXPECT_NEAR(std::fabs(t->image_xscale), 0.44 * k, 1e-9);
  EXPECT_EQ(t->animation(), "Idle1");
  EXPECT_FALSE(glasses_busy());
  // The alarm counts frames: 210 frames at 30 a second are the 7 seconds.
  EXPECT_EQ(control().alarm[g4_control::kHopWantedGlass], 210) << "the hint comes after 7 s";
  const auto lines = s.voice_lines_since(mark);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "en_g4_" + game().g.color_name[static_cast<size_t>(t->color)]);
  EXPECT_TRUE(t->mouth.speaking()) << "its mouth moves as it asks";
}

// ---- the layout ----

TEST_F(DrinkGame, ShapesStandClearOfEachOtherTheStageTheGlassesTheAdZoneAndTheButtons) {
  // Several seeds give several random layouts. The run is ended at the bottom of the loop, so the
  // next seed starts from a fresh game.
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(start({{"sound", 0}}, {}, seed));
    for (int i = 0; i < 60 && shapes().empty(); ++i) s.step();
    // The boxes are dereferenced unchecked, so the button and both zones must already exist;
    // waiting for the shapes first makes sure the room is set up.
    std::vector<Rect> keep_clear = {*game().first<btnBack>()->bbox(),
                                    *game().first<adsZone>()->bbox(),
                                    *game().first<g4_penekZone>()->bbox()};
    for (const g4_juice* j : glasses()) keep_clear.push_back(*j->bbox());
    // Each shape's footprint, as its placeholder had it: the figure at 0.338.
    std::vector<Rect> placed;
    for (const g4_shape* sh : shapes())
      placed.push_back(
          {sh->x - 230 * 0.338, sh->y - 220 * 0.338, sh->x + 230 * 0.338, sh->y + 220 * 0.338});
    // Starting k at i + 1 compares a pair once, 15 pairs for six shapes. A footprint is 155.48 by
    // 148.72 units for shape 0 too, although it is drawn at half size.
    for (size_t i = 0; i < placed.size(); ++i) {
      for (const Rect& r : keep_clear) EXPECT_FALSE(placed[i].overlaps(r)) << "shape " << i;
      for (size_t k = i + 1; k < placed.size(); ++k)
        EXPECT_FALSE(placed[i].overlaps(placed[k])) << i << " and " << k;
    }
    s.end();
  }
}

TEST_F(DrinkGame, ALayoutThatCannotFitGivesUpAtThe27thFailedPassAndGoesBackToTheMenu) {
  ASSERT_TRUE(start({{"sound", 0}}));
  wait_for_asking();
  // Placeholders grown far beyond the screen: no two of them fit side by side.
  for (g4_shape* sh : shapes()) sh->destroy();
  for (int i = 0; i < 6; ++i) {
    auto* p = create_entity<g4_shapePlacer>(game(), kOutOfTheWay, kOutOfTheWay);
    p->image_xscale = p->image_yscale = 2.5;
  }
  // The failed passes all run inside this one call: rel_cnt is read right after it with no frame
  // stepped in between.
  control().user_event(g4_control::kPlacePlaceholders);
  EXPECT_EQ(control().rel_cnt, 27);
  EXPECT_EQ(
      s.debug_frames("ERROR!! Shapes completly not fit in to the room space! Closing game!").size(),
      1u);
  EXPECT_TRUE(s.step_until_room("rm_menu", 120));
}

// ---- the drops of a glass ----

struct DropCase {
  // Serves as the suffix of the test's name and, through PrintTo, as the text for the case in
  // failure messages.
  const char* name;
  enum Where { FarAway, AtHome, OnTheShapeWrong, OnTheWalkingShape } where;
  // True when the shape itself turns the glass down. A drop that reaches no asking shape is a
  // miss, which is also answered with the wrong sound but not counted.
  bool refused;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class GlassDrop : public DrinkGame, public ::testing::WithParamInterface<DropCase> {};

TEST_P(GlassDrop, AGlassThatIsNotRightGoesBackHomeAt30AndOnlyAWrongColourIsRefused) {
  const DropCase c = GetParam();
  ASSERT_TRUE(start());
  g4_shape* t = wait_for_asking();
  ASSERT_NE(t, nullptr);
  if (c.where == DropCase::OnTheWalkingShape) {
    // Pretend the shape is still on its way: the drop finds no one.
    auto p = std::make_shared<Path>();
    // The path begins at the shape's own position, so the glass is still dropped close to it and
    // the miss comes from its being on a path, not from distance.
    p->add_point(t->x, t->y);
    p->add_point(t->x + 200, t->y);
    t->path_start(p, 1, true);
  }
  // The far-away drop uses a wrong colour on purpose, to show that the colour alone does not cause
  // a refusal. The tap and the walking shape use the right colour, to show that this alone is not
  // enough either.
  g4_juice* j = c.where == DropCase::OnTheShapeWrong || c.where == DropCase::FarAway
                    ? other_glass_than(t->color)
                    : glass_of(t->color);
  ASSERT_NE(j, nullptr);
  const double hx = j->x, hy = j->y;
  const size_t mark = s.sound_mark();
  if (c.where == DropCase::AtHome)
    give(*j, hx, hy, 0);  // a tap that never moves
  else if (c.where == DropCase::FarAway)
    give(*j, 300, 200);
  else
    give(*j, t->x + 40, t->y + 40);
  EXPECT_FALSE(j->md);
  EXPECT_FALSE(j->hit);
  EXPECT_EQ(j->discard, c.refused);
  const auto sounds = s.trace_of("sound");
  // The search starts at the mark, so sounds from before the drop do not count. The sound is
  // expected in all four cases, so it cannot be used to tell a refusal from a miss.
  bool wrong_sound = false;
  for (size_t i = mark; i < sounds.size(); ++i)
    wrong_sound |= sounds[i]["asset"] == "snd_g4_shape_drink_wrong";
  EXPECT_TRUE(wrong_sound);
  // A glass let go at home is nudged a unit down and is back within the frame.
  EXPECT_EQ(j->path.active(), c.where != DropCase::AtHome) << "on its way home";
  EXPECT_EQ(t->animation() == "No2", c.refused);
  // Misses leave this count alone. It matters because three refusals in a row shorten the wait for
  // the hint.
  EXPECT_EQ(control().wrCount, c.refused ? 1 : 0);
  // A negative alarm is one that is not running.
  EXPECT_EQ(control().alarm[g4_control::kHopWantedGlass] < 0, c.refused)
      << "a refusal stops the hint, a miss re-arms it";
  for (int i = 0; i < 40 && j->path.active(); ++i) s.step();
  EXPECT_DOUBLE_EQ(j->x, hx);
  EXPECT_DOUBLE_EQ(j->y, hy);
  EXPECT_TRUE(j->stand);
  EXPECT_EQ(j->depth, -1);
  EXPECT_EQ(glasses_busy(), c.refused) << "after a refusal the glasses wait for the next shape";
}

// GoogleTest needs the generated names to be unique and free of spaces and punctuation, which is
// why the case names are written as single words.
INSTANTIATE_TEST_SUITE_P(Glass, GlassDrop,
                         ::testing::Values(DropCase{"FarAway", DropCase::FarAway, false},
                                           DropCase{"TappedAtHome", DropCase::AtHome, false},
                                           DropCase{"WrongColourOnTheShape",
                                                    DropCase::OnTheShapeWrong, true},
                                           DropCase{"RightColourOnAShapeStillWalking",
                                                    DropCase::OnTheWalkingShape, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrinkGame, TheRightGlassFliesShrinkingToTheShapesHandAndTheColourFlowsInAsItDrinks) {
  ASSERT_TRUE(start({{"sound", 0}}));
  g4_shape* t = wait_for_asking();
  ASSERT_NE(t, nullptr);
  g4_juice* j = glass_of(t->color);
  // The glass is destroyed once it has been drunk, so its life is followed through this reference;
  // the pointer j must not be used after the reference stops resolving.
  const EntityRef glass = j->ref();
  give(*j, t->x + 30, t->y);
  ASSERT_TRUE(j->hit);
  EXPECT_TRUE(glasses_busy());
  EXPECT_EQ(control().alarm[g4_control::kHopWantedGlass], -1);
  const PathPoint goal = j->path.path->points().back();
  // The hand's offset follows scale and facing: at 0.44 the goal lies 93.28 units to the left of
  // the shape, at -0.44 the same distance to its right.
  EXPECT_DOUBLE_EQ(goal.x, t->x - 212 * t->image_xscale);
  EXPECT_DOUBLE_EQ(goal.y, t->y);
  // The scale follows the progress along the path as it was when the frame's update ran.
  const double to = std::fabs(t->image_xscale);
  double last = j->image_xscale;
  while (game().resolve(glass)) {
    const double progress = j->path.position;
    s.step();
    // The step may have destroyed the glass, so this has to come before j is read again.
    if (!game().resolve(glass)) break;
    // A straight line from 1 down to the shape's scale: with a target of 0.44, halfway along the
    // path gives 1 - 0.56 * 0.5 = 0.72.
    EXPECT_NEAR(j->image_xscale, 1 + (to - 1) * progress, 1e-9);
    EXPECT_LE(j->image_xscale, last + 1e-9);
    last = j->image_xscale;
  }
  EXPECT_LT(last, 0.7) << "well on its way to the shape's size";
  EXPECT_EQ(t->animation(), "Drink1");
  const ColorComponents none = t->colorless_body;
  const ColorComponents full = t->final_body;
  // Each frame's colour comes from the progress of the animation as the frame's update found it.
  std::vector<std::pair<double, ColorComponents>> seen;
  while (t->animation() == "Drink1") {
    const double p = t->anim_frame() / t->anim_frames();
    s.step();
    // The step that ends the drinking already switches to the next animation, so that frame is
    // left out of the samples.
    if (t->animation() == "Drink1") seen.emplace_back(p, t->body);
  }
  // Guards the loop below, which would pass without checking anything if no frames had been
  // collected.
  ASSERT_GT(seen.size(), 20u);
  for (const auto& [p, c] : seen) {
    // The first quarter of the animation shows no colour and the last quarter the full one: p =
    // 0.1 is clamped to 0, p = 0.5 gives 0.5 and p = 0.8 is clamped to 1.
    const double want = std::clamp((p - 0.25) * 2, 0.0, 1.0);
    EXPECT_NEAR(c.r, none.r + (full.r - none.r) * want, 1e-9) << p;
    EXPECT_NEAR(c.g, none.g + (full.g - none.g) * want, 1e-9) << p;
  }
  EXPECT_TRUE(t->coloured);
  EXPECT_EQ(t->body, full);
  EXPECT_EQ(t->animation(), "Happy1");
  while (!t->runOff) s.step();
  EXPECT_EQ(t->happyCnt, 2) << "it cheers twice before it runs";
  // The absolute difference allows the shape to leave on either side.
  EXPECT_NEAR(std::fabs(t->path.path->points().back().x - t->path.path->points().front().x), 612,
              1e-9);
  const EntityRef who = t->ref();
  while (game().resolve(who)) s.step();
  // Read in the very frame the shape disappears, before the alarm has counted down.
  EXPECT_EQ(control().alarm[g4_control::kCallNextTarget], 5)
      << "the next one comes 5 frames after it left";
}

TEST_F(DrinkGame, ARefusedShapeFlickersThenWalksHomeColourlessAndTheNextIsAnother) {
  ASSERT_TRUE(start({{"sound", 0}}));
  g4_shape* t = wait_for_asking();
  ASSERT_NE(t, nullptr);
  const double home_x = t->xstart, home_y = t->ystart;
  give(*other_glass_than(t->color), t->x, t->y + 20);
  ASSERT_EQ(t->animation(), "No2");
  EXPECT_FALSE(t->target);
  int changes = 0;
  ColorComponents last = t->body;
  int frames = 0;
  while (t->animation() == "No2") {
    s.step();
    ++frames;
    if (!(t->body == last)) ++changes;
    last = t->body;
  }
  // Two changes of slack cover the partial intervals at both ends: 60 frames must show at least 18
  // changes.
  EXPECT_GE(changes, frames / 3 - 2) << "a new colour every third frame";
  EXPECT_EQ(t->body, t->colorless_body) << "colourless again";
  EXPECT_TRUE(t->moveOut);
  while (t->moveOut) s.step();
  EXPECT_DOUBLE_EQ(t->x, home_x);
  EXPECT_DOUBLE_EQ(t->y, home_y);
  // Back among the waiting shapes; while it was the target it was drawn at -2, in front of them.
  EXPECT_EQ(t->depth, -1);
  EXPECT_NEAR(std::fabs(t->image_xscale), t->scale_for(0.26), 1e-9);
  // After a refusal the pause is 9 frames, against 5 after a shape has run off.
  EXPECT_EQ(control().alarm[g4_control::kCallNextTarget], 9);
  const EntityRef refused = t->ref();
  g4_shape* next = wait_for_asking();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->ref(), refused) << "not the same shape again while others remain";
  EXPECT_EQ(shapes().size(), 6u) << "the refused shape stays in the set";
}

TEST_F(DrinkGame, TappingTheAskingShapeSaysItsJuiceAgainOnlyOnceTheLineIsOver) {
  ASSERT_TRUE(start());
  g4_shape* t = wait_for_asking();
  ASSERT_NE(t, nullptr);
  const std::string line = "en_g4_" + game().g.color_name[static_cast<size_t>(t->color)];
  const auto count_line = [&](size_t mark) {
    const auto lines = s.voice_lines_since(mark);
    return std::count(lines.begin(), lines.end(), line);
  };
  // The line has only just begun when the shape starts asking, so this first tap falls while it is
  // still being spoken.
  size_t mark = s.sound_mark();
  s.tap(t->x, t->y - 10);
  EXPECT_EQ(count_line(mark), 0) << "still saying it";
  while (t->saying_colour()) s.step();
  mark = s.sound_mark();
  s.tap(t->x, t->y - 10);
  EXPECT_EQ(count_line(mark), 1);
  // The loop keeps the last shape that is not the asking one; a full set of six is on stage, so
  // there is one.
  g4_shape* other = nullptr;
  for (g4_shape* sh : shapes())
    if (sh != t) other = sh;
  mark = s.sound_mark();
  s.tap(other->x, other->y);
  EXPECT_TRUE(s.voice_lines_since(mark).empty()) << "the others have nothing to say";
}

// ---- the hint ----

TEST_F(DrinkGame, IdleForSevenSecondsTheWantedGlassHopsAndTheHandDragsItToTheShape) {
  ASSERT_TRUE(start({{"sound", 0}}));
  g4_shape* t = wait_for_asking();
  ASSERT_NE(t, nullptr);
  g4_juice* j = glass_of(t->color);
  const double home_y = j->y;
  // Stops one frame short of the alarm, so that the next single step shows the hint starting
  // exactly on time.
  s.step(static_cast<int>(control().alarm[g4_control::kHopWantedGlass]) - 1);
  EXPECT_FALSE(j->jump);
  s.step();
  EXPECT_TRUE(j->jump);
  hand_helper* hand = game().first<hand_helper>();
  ASSERT_NE(hand, nullptr);
  EXPECT_DOUBLE_EQ(hand->x, j->x);
  // Compared with the resting height and not with j->y, because the glass may already have left
  // the ground.
  EXPECT_DOUBLE_EQ(hand->y, home_y);
  ASSERT_TRUE(hand->goal.has_value());
  EXPECT_DOUBLE_EQ(hand->goal->x, t->x);
  // The shape's position is also published in the globals when the hint starts.
  EXPECT_DOUBLE_EQ(game().g.shape_x, t->x);
  EXPECT_DOUBLE_EQ(game().g.shape_y, t->y);
  // Smaller y is higher on the screen, so the minimum is the top of the hops.
  double top = j->y;
  while (j->jump) {
    top = std::min(top, j->y);
    s.step();
  }
  // Two hops of 25 at 8 units a frame: the turn falls between two frames.
  EXPECT_GE(top, home_y - 25);
  // Three steps of 8 reach 24, and a fourth would pass 25, so the highest position seen lies less
  // than one step below the full height.
  EXPECT_LT(top, home_y - 25 + 8);
  EXPECT_DOUBLE_EQ(j->y, home_y);
  EXPECT_EQ(control().alarm[g4_control::kHopWantedGlass], 210) << "and again 7 s later";
  // Taking a glass takes the hand away.
  game().input().queue_touch(0, Input::Phase::Down, j->x, j->y);
  s.step();
  EXPECT_FALSE(game().exists<hand_helper>());
  EXPECT_EQ(game().g.help, 0);
}

TEST_F(DrinkGame, AfterThreeWrongGlassesInARowTheHintComesAfterOneAndAHalfSeconds) {
  ASSERT_TRUE(start({{"sound", 0}}));
  for (int n = 1; n <= 3; ++n) {
    g4_shape* t = wait_for_asking();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(control().alarm[g4_control::kHopWantedGlass], n == 1 ? 210 : 210) << n;
    give(*other_glass_than(t->color), t->x, t->y);
    EXPECT_EQ(control().wrCount, n);
  }
  // The alarm is set when a shape starts asking, so the shortened wait can be seen only on the
  // fourth one.
  wait_for_asking();
  EXPECT_EQ(control().alarm[g4_control::kHopWantedGlass], 45);
  serve_right();
  EXPECT_EQ(control().wrCount, 0) << "a right glass ends the run of wrong ones";
}

TEST_F(DrinkGame, ARaisedHintWithNoShapeAskingShowsNoHand) {
  ASSERT_TRUE(start({{"sound", 0}}));
  for (int i = 0; i < 60 && shapes().empty(); ++i) s.step();
  // The shapes are laid out but the first has not been called yet; this gap before the walk in is
  // what the test relies on.
  ASSERT_EQ(target(), nullptr);
  game().g.help = 1;
  s.step();
  EXPECT_FALSE(game().exists<hand_helper>());
  // The request is dropped, not kept: no hand may appear later when a shape does start asking.
  EXPECT_EQ(game().g.help, 0);
}

TEST_F(DrinkGame, AHeldGlassKeepsFiftyDensityIndependentPixelsBelowTheTop) {
  ASSERT_TRUE(start({{"sound", 0}}));
  g4_shape* t = wait_for_asking();
  ASSERT_NE(t, nullptr);
  g4_juice* j = glass_of(t->color);
  Input& in = game().input();
  in.queue_touch(0, Input::Phase::Down, j->x, j->y);
  s.step();
  // The finger goes to 5 units below the top of the view, well inside the forbidden band, so the
  // glass has to stop short of it.
  in.queue_touch(0, Input::Phase::Move, j->x, game().g.view_y + 5);
  s.step();
  const Globals& g = game().g;
  // Density turns the 50 into display pixels, and the height ratio turns those into game units: at
  // density 2 on a display twice as high as the game the band is 50 units.
  const double band = 50 * game().device().density() * g.game_height / g.display_h;
  EXPECT_NEAR(j->bbox()->top, g.view_y + band, 1e-6);
}

// ---- between sets ----

struct CadenceCase {
  const char* name;
  bool ads_on, ready;
  int sets;
  // Set numbers, counted from 1, after which a win_end must be present.
  std::vector<int> offered_after;
};

void PrintTo(const CadenceCase& c, std::ostream* os) {
  *os << c.name;
}

class SetCadence : public DrinkGame, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(SetCadence, TheInterstitialIsOfferedAfterEveryThirdSetOnlyWhenReady) {
  const CadenceCase c = GetParam();
  ASSERT_TRUE(start({{"sound", 0}}));
  for (int i = 0; i < 60 && shapes().empty(); ++i) s.step();
  game().g.ad = c.ads_on;
  std::vector<int> offered;
  for (int n = 1; n <= c.sets; ++n) {
    s.set_interstitial_ready(c.ready);
    finish_set();
    // The screen is recorded and destroyed at once; left in place, it would be counted again after
    // the next set.
    if (win_end* w = game().first<win_end>()) {
      EXPECT_TRUE(w->inter_only);
      offered.push_back(n);
      w->destroy();
    }
    EXPECT_EQ(shapes().size(), 6u) << "the next set is laid out underneath";
    EXPECT_EQ(glasses().size(), 11u);
    // The last colour of the old set is forgotten, so it does not restrict the first request of
    // the new one.
    EXPECT_EQ(control().prev_color, -1);
  }
  EXPECT_EQ(offered, c.offered_after);
  // The count goes up even when no interstitial was ready: the NoneReady case ends at 7 without a
  // single offer.
  EXPECT_EQ(control().playCnt, c.ads_on ? c.sets : 0) << "sets count only while ads are on";
}

// Seven sets cover two full rounds of three and one set beyond, which shows that the offer comes
// after sets 3 and 6 and not after 7.
INSTANTIATE_TEST_SUITE_P(Sets, SetCadence,
                         ::testing::Values(CadenceCase{"Ready", true, true, 7, {3, 6}},
                                           CadenceCase{"NoneReady", true, false, 7, {}},
                                           CadenceCase{"AdsOff", false, true, 7, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrinkGame, OnlyTheLastShapeOfASetIsPraisedAndKeepsItsFootstepsAsItRunsOff) {
  ASSERT_TRUE(start());
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE("shape " + std::to_string(n + 1));
    g4_shape* t = wait_for_asking();
    ASSERT_NE(t, nullptr);
    const EntityRef who = t->ref();
    // From the moment it asks: no footsteps of its walk in are counted.
    const size_t mark = s.sound_mark();
    give(*glass_of(t->color), t->x, t->y);
    // Steps until the shape is gone, for at most 600 frames; the assertion after it tells a shape
    // that left from a wait that ran out.
    for (int i = 0; i < 600 && game().resolve(who); ++i) s.step();
    ASSERT_EQ(game().resolve(who), nullptr);
    const auto sounds = s.trace_of("sound");
    bool praised = false, footsteps = false;
    for (size_t i = mark; i < sounds.size(); ++i) {
      const std::string asset = sounds[i]["asset"];
      // rfind with position 0 looks at the start of the string alone, so this is a prefix test
      // that accepts any of the praise lines.
      praised |= asset.rfind("en_gc_win_", 0) == 0;
      footsteps |= asset == "snd_gc_shape_walk";
    }
    // n counts from 0, so 5 is the sixth and last shape.
    EXPECT_EQ(praised, n == 5);
    EXPECT_EQ(footsteps, n == 5);
  }
}

// ---- the learning sequence ----

TEST_F(DrinkGame, InLearningTheThirdSetMarksTheGameCompleteOnceAndGoesToTheMenu) {
  ASSERT_TRUE(start({{"sound", 0}}));
  for (int i = 0; i < 60 && shapes().empty(); ++i) s.step();
  // Learning is switched on after the set is laid out, so the game itself was started the ordinary
  // way.
  game().g.learn = true;
  s.set_interstitial_ready(true);
  for (int n = 1; n <= 2; ++n) finish_set();
  EXPECT_FALSE(game().exists<win_end>());
  EXPECT_EQ(game().g.game_complete, 0);
  finish_set();
  EXPECT_EQ(game().g.game_complete, 1);
  // The file is read before another frame is stepped, so a save put off to a later frame would
  // fail here.
  EXPECT_EQ(s.read_json("setting.json").value()["game_complete"], 1) << "saved at once";
  EXPECT_TRUE(s.step_until_room("rm_menu", 120));
  const auto events = s.trace_of("analytics");
  const auto ends = std::count_if(events.begin(), events.end(), [](const json& e) {
    return e["name"] == "End" && e["payload"].is_null();
  });
  EXPECT_EQ(ends, 1);
}

TEST_F(DrinkGame, InLearningAGameAlreadyCompleteSendsNoSecondEnd) {
  ASSERT_TRUE(start({{"sound", 0}, {"game_complete", 1}}));
  for (int i = 0; i < 60 && shapes().empty(); ++i) s.step();
  game().g.learn = true;
  for (int n = 1; n <= 3; ++n) finish_set();
  EXPECT_TRUE(s.step_until_room("rm_menu", 120));
  // No End event may appear with any payload, which is stricter than the count in the test before.
  for (const json& e : s.trace_of("analytics")) EXPECT_NE(e["name"], "End");
  EXPECT_EQ(s.read_json("setting.json").value()["game_complete"], 1);
}

// ---- the random generator ----

// The colours and shapes the first `n` targets of a run ask for; each is sent away as soon as it
// has asked, so the next comes at once.
std::vector<std::pair<int, int>> first_asks(uint64_t seed, size_t n) {
  // A scenario of its own per call, so two runs with the same seed share no state and can be
  // compared.
  Scenario s;
  Options o = s.options();
  o.seed = seed;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(s.launch_on("rm_g4_drinkColors", {{"sound", 0}}, o));
  std::vector<std::pair<int, int>> out;
  Game& g = s.game();
  for (int i = 0; i < 3000 && out.size() < n; ++i) {
    s.step();
    // In the first frames the control may not exist yet, hence the null check on the next line.
    g4_control* c = g.first<g4_control>();
    g4_shape* t = c ? c->target_shape() : nullptr;
    if (!t || t->moveIn || t->animation() != "Idle1") continue;
    out.emplace_back(t->color, t->shape);
    t->destroy();
    // The destroyed shape never runs off or walks home, so the call for the next one is set by
    // hand. Four targets stay within one set of six shapes.
    c->alarm[g4_control::kCallNextTarget] = 1;
  }
  return out;
}

TEST(DrinkReseed, ASeededRunAsksTheSameAndAnotherSeedAsksOtherwise) {
  const auto a = first_asks(7, 4);
  // Without this check two runs that collected nothing would count as equal.
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(first_asks(7, 4), a);
  EXPECT_NE(first_asks(8, 4), a);
}

}  // namespace
}  // namespace hp::test
