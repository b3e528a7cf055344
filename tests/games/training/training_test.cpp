// The training game played headless: the introduction of each colour (blot, five entrances,
// each character saying its colour then its shape), free play, the hint on the Next button,
// and the eleventh Next leading to the fill-the-truck game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/voice.h"
#include "core/game.h"
#include "games/hand_helper.h"
#include "games/helper.h"
#include "games/training/g0_blot.h"
#include "games/training/g0_btnNext.h"
#include "games/training/g0_control.h"
#include "games/training/g0_shape.h"
#include "games/win_end.h"
#include "runtime/skeleton.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

constexpr int kIntroLimit = 3000;

std::vector<g0_shape*> row_by_column(Game& g) {
  std::vector<g0_shape*> row = g.all<g0_shape>();
  std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->ind < b->ind; });
  return row;
}

// Clicks the Next button as a child does: a tap, then the button's dip.
void tap_next(Scenario& s) {
  const g0_btnNext* next = s.game().first<g0_btnNext>();
  ASSERT_NE(next, nullptr);
  s.tap(next->x, next->y);
  s.step(12);
}

TEST(Training, EachColourIsIntroducedLeftToRightEachCharacterSayingColourThenShape) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training"));
  Game& g = s.game();
  const size_t mark = s.sound_mark();
  // The blot comes and fades in over 25 frames; nobody enters before it is there.
  const g0_blot* blot = s.step_until_entity<g0_blot>();
  ASSERT_NE(blot, nullptr);
  EXPECT_NEAR(blot->image_alpha, 0.04, 1e-6) << "from 0, one step in its first frame";
  EXPECT_NEAR(blot->bbox()->top, g.g.view_y + 100, 1e-6);
  for (int i = 0; i < 23; ++i) {
    s.step();
    EXPECT_LT(g.first<g0_blot>()->image_alpha, 1) << "frame " << i;
    const auto row = g.all<g0_shape>();
    EXPECT_FALSE(std::any_of(row.begin(), row.end(), [](auto* c) { return c->visible; }));
  }
  s.step();
  EXPECT_DOUBLE_EQ(g.first<g0_blot>()->image_alpha, 1);

  // Presses during the introduction do nothing.
  const auto row = row_by_column(g);
  ASSERT_EQ(row.size(), 5u);
  s.tap(row[4]->x, row[4]->y);
  EXPECT_FALSE(row[4]->show);

  ASSERT_NE(s.step_until_entity<g0_btnNext>(kIntroLimit), nullptr);
  const int color = g.first<g0_control>()->colors[0];
  ASSERT_GE(color, 0);
  ASSERT_LE(color, 10);
  std::vector<std::string> expected;
  std::set<int> shapes;
  for (g0_shape* c : row_by_column(g)) {
    expected.push_back("en_gc_" + g.g.color_name[color]);
    expected.push_back("en_gc_" + g.g.shape_name[c->shape]);
    shapes.insert(c->shape);
    EXPECT_EQ(c->color, color);
    EXPECT_TRUE(c->show);
    EXPECT_FALSE(c->busy);
    EXPECT_DOUBLE_EQ(c->image_xscale, c->shape == 0 ? 0.18 : 0.36);
  }
  EXPECT_EQ(shapes.size(), 5u) << "all five shapes, each once";
  EXPECT_EQ(s.voice_lines_since(mark), expected);
  EXPECT_FALSE(g.first<g0_blot>()->busy);
  EXPECT_EQ(g.all<g0_btnNext>().size(), 1u);

  // Free play: a character pressed says its lines again; the Next button is not made twice.
  const size_t pressed_mark = s.sound_mark();
  g0_shape* pressed = row_by_column(g)[2];
  s.tap(pressed->x, pressed->y);
  EXPECT_TRUE(pressed->busy);
  EXPECT_TRUE(g.first<g0_blot>()->busy) << "the blot waits while a character speaks";
  EXPECT_EQ(pressed->animation(), "Appear1");
  for (int i = 0; i < 600 && pressed->busy; ++i) s.step();
  EXPECT_FALSE(pressed->busy);
  EXPECT_EQ(s.voice_lines_since(pressed_mark),
            (std::vector<std::string>{"en_gc_" + g.g.color_name[color],
                                      "en_gc_" + g.g.shape_name[pressed->shape]}));
  EXPECT_EQ(g.all<g0_btnNext>().size(), 1u);
}

TEST(Training, WithSoundOffEachCharacterWaitsInsteadOfSpeakingAndTheIntroductionCompletes) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training", {{"sound", 0}}));
  Game& g = s.game();
  const size_t mark = s.sound_mark();
  ASSERT_NE(s.step_until_entity<g0_shape>(), nullptr);
  // From the blot's full colour: each character's entrance, then its 20 silent frames.
  const int64_t start = g.frame();
  ASSERT_NE(s.step_until_entity<g0_btnNext>(kIntroLimit), nullptr);
  const int64_t frames = g.frame() - start;
  EXPECT_TRUE(s.voice_lines_since(mark).empty());
  const Animation* entrance = row_by_column(g)[0]->skeleton().skeleton()->animation("Appear1");
  ASSERT_NE(entrance, nullptr);
  const int each = entrance->frames + 20;
  EXPECT_GE(frames, 5 * each);
  EXPECT_LE(frames, 25 + 5 * (each + 3)) << "no line was waited for";
}

TEST(Training, ElevenColoursEachOnceThenTheFillTheTruckGame) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training"));
  Game& g = s.game();
  std::vector<int> shown;
  std::set<std::vector<int>> orders;  // the row's shapes from the left, per colour
  for (int round = 0; round < 11; ++round) {
    SCOPED_TRACE("colour " + std::to_string(round));
    ASSERT_NE(s.step_until_entity<g0_btnNext>(kIntroLimit), nullptr);
    shown.push_back(g.first<g0_blot>()->color);
    std::vector<int> order;
    for (const g0_shape* c : row_by_column(g)) order.push_back(c->shape);
    orders.insert(order);
    EXPECT_EQ(g.all<g0_blot>().size(), 1u);
    EXPECT_EQ(g.all<g0_shape>().size(), 5u);
    tap_next(s);
    if (round < 10) {
      EXPECT_EQ(s.room(), "rm_g0_training");
    }
  }
  std::vector<int> sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "never colorless";
  EXPECT_GE(orders.size(), 3u) << "each colour draws its own order of shapes";
  EXPECT_TRUE(s.step_until_room("rm_g1_fillTruck", 200));
  EXPECT_EQ(s.rooms_started().back(), "rm_g1_fillTruck");
}

// While a character speaks, the blot keeps quiet: pressed after the character, or pressed first
// with the character pressed during the blot's dip.
TEST(TrainingBlot, NeverSpeaksOverACharacter) {
  for (const bool blot_first : {false, true}) {
    SCOPED_TRACE(blot_first ? "blot first, character during its dip" : "character first");
    Scenario s;
    ASSERT_TRUE(s.launch_on("rm_g0_training"));
    Game& g = s.game();
    ASSERT_NE(s.step_until_entity<g0_btnNext>(kIntroLimit), nullptr);
    s.step(40);  // the last name has ended: free play
    const g0_blot* blot = g.first<g0_blot>();
    const g0_shape* c = row_by_column(g)[2];
    const std::string colour = "en_gc_" + g.g.color_name[static_cast<size_t>(c->color)];
    const size_t mark = s.sound_mark();
    if (blot_first) {
      s.tap(blot->x, blot->y);
      s.tap(c->x, c->y);
    } else {
      s.tap(c->x, c->y);
      s.tap(blot->x, blot->y);
    }
    s.step(40);  // the character's entrance, then its colour
    const auto lines = s.voice_lines_since(mark);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), colour), 1) << "only the character's";
    EXPECT_EQ(g.resolve(blot->namsnd), nullptr);
  }
}

// The back key while the eleventh Next dips (or once its screen change has begun) does nothing:
// the click still leads on to fill-the-truck, with no celebration on the way.
class TrainingLastNext : public ::testing::TestWithParam<int> {};

TEST_P(TrainingLastNext, TheBackKeyDuringTheDipIsIgnored) {
  const int back_at = GetParam();  // frames after the press
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training"));
  Game& g = s.game();
  for (int round = 0; round < 10; ++round) {
    ASSERT_NE(s.step_until_entity<g0_btnNext>(kIntroLimit), nullptr);
    tap_next(s);
  }
  const g0_btnNext* next = s.step_until_entity<g0_btnNext>(kIntroLimit);
  ASSERT_NE(next, nullptr);
  g.input().queue_touch(0, Input::Phase::Down, next->x, next->y);
  s.step();
  g.input().queue_touch(0, Input::Phase::Up, next->x, next->y);
  s.step(back_at);
  g.input().queue_key(Key::Back, true);
  g.input().queue_key(Key::Back, false);
  bool celebrated = false;
  for (int i = 0; i < 200 && s.room() != "rm_g1_fillTruck"; ++i) {
    s.step();
    celebrated = celebrated || g.exists<win_end>();
  }
  EXPECT_EQ(s.room(), "rm_g1_fillTruck");
  EXPECT_FALSE(celebrated);
}

INSTANTIATE_TEST_SUITE_P(DipFrames, TrainingLastNext, ::testing::Range(0, 12),
                         [](const auto& info) { return "frame" + std::to_string(info.param); });

TEST(Training, TheHandTapsTheNextButtonAfterFiveIdleSecondsAndAPressReArmsTheHint) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training"));
  Game& g = s.game();
  // Nothing is shown while the characters are being introduced.
  for (int i = 0; i < kIntroLimit && !g.exists<g0_btnNext>(); ++i) {
    s.step();
    ASSERT_FALSE(g.exists<hand_helper>());
  }
  const g0_btnNext* next = g.first<g0_btnNext>();
  ASSERT_NE(next, nullptr);
  // It fades in by 0.06 a frame, whole after seventeen.
  const double start = next->image_alpha;
  EXPECT_LT(start, 0.07);
  for (int i = 1; i < 17; ++i) {
    s.step();
    EXPECT_NEAR(next->image_alpha, std::min(1.0, start + 0.06 * i), 1e-9) << "frame " << i;
  }
  s.step();
  EXPECT_DOUBLE_EQ(next->image_alpha, 1);
  s.step(kHintFirst - 1 - 17);
  EXPECT_FALSE(g.exists<hand_helper>());
  s.step(2);
  const hand_helper* hand = g.first<hand_helper>();
  ASSERT_NE(hand, nullptr);
  EXPECT_DOUBLE_EQ(hand->x, next->x);
  EXPECT_DOUBLE_EQ(hand->y, next->y);
  EXPECT_DOUBLE_EQ(hand->image_angle, 270);
  EXPECT_EQ(hand->animation(), "action_0");
  EXPECT_DOUBLE_EQ(hand->depth, -10);
  EXPECT_EQ(g.g.help, 0);

  // A finger that lands on a character and slides away presses it once: its two lines, the
  // hand taken away, the hint re-armed from the press.
  g0_shape* c = row_by_column(g)[1];
  const size_t mark = s.sound_mark();
  constexpr int kSlide = 10;
  s.drag(c->x, c->y, 512, 150, kSlide);
  EXPECT_FALSE(g.exists<hand_helper>()) << "a press takes the hand away";
  EXPECT_EQ(g.g.help, 0);
  const helper* timer = g.first<helper>();
  ASSERT_NE(timer, nullptr);
  EXPECT_NEAR(timer->alarm[helper::kHint], kHintRearm - (kSlide + 2), 1)
      << "re-armed to seven seconds";
  for (int i = 0; i < 600 && c->busy; ++i) s.step();
  EXPECT_EQ(s.voice_lines_since(mark),
            (std::vector<std::string>{"en_gc_" + g.g.color_name[c->color],
                                      "en_gc_" + g.g.shape_name[c->shape]}));

  // The tap gesture ends and the hand goes by itself; hints then come every five seconds.
  ASSERT_NE(s.step_until_entity<hand_helper>(400), nullptr);
  std::vector<int64_t> shown_at;
  bool was_up = true;
  shown_at.push_back(g.frame());
  for (int i = 0; i < 3 * kHintRepeat + 10; ++i) {
    s.step();
    const bool up = g.exists<hand_helper>();
    if (up && !was_up) shown_at.push_back(g.frame());
    was_up = up;
  }
  ASSERT_GE(shown_at.size(), 3u) << "an idle child keeps getting hints";
  for (size_t i = 1; i < shown_at.size(); ++i)
    EXPECT_EQ(shown_at[i] - shown_at[i - 1], kHintRepeat) << "hint " << i;
}


// The mouth the character's animation shows at this frame, without any speaking.
std::string animation_mouth(const g0_shape& c) {
  const Skeleton& sk = *c.skeleton().skeleton();
  return evaluate(sk, c.animation(), c.anim_frame())
      .slots[static_cast<size_t>(sk.slot_index("mouth"))]
      .attachment;
}

// A character saying its own colour and shape moves its mouth through several mouths, and only
// then: during the instruction and while another character speaks, its mouth is its animation's.
TEST(TrainingMouths, OnlyTheCharacterSayingItsLineMovesItsMouth) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training"));
  Game& g = s.game();
  std::vector<std::set<std::string>> mouths(5);
  for (int i = 0; i < kIntroLimit && !g.exists<g0_btnNext>(); ++i) {
    s.step();
    for (g0_shape* c : g.all<g0_shape>()) {
      if (!c->has_skeleton()) continue;
      const std::string shown = c->skeleton().attachment_of("mouth");
      bool own_line = false;
      for (snd_voice* v : g.all<snd_voice>())
        own_line = own_line || (v->cbObj == c->ref() && g.audio().is_playing(v->sound));
      if (!own_line) {
        EXPECT_EQ(shown, animation_mouth(*c)) << "column " << c->ind << " at frame " << g.frame();
        continue;
      }
      mouths[static_cast<size_t>(c->ind)].insert(shown);
    }
  }
  ASSERT_TRUE(g.exists<g0_btnNext>());
  for (size_t col = 0; col < mouths.size(); ++col)
    EXPECT_GE(mouths[col].size(), 3u) << "column " << col << " spoke with a still mouth";
}

}  // namespace
}  // namespace hp::test
