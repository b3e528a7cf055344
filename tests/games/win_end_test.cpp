// The level-complete screen: the back button and the back key lay it over a game, it holds its
// picture at frame 38, switches touches off beneath it and on again when it goes, and leads to
// the menu unless it only carries an interstitial; without its picture it still goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "ads/mediation.h"
#include "core/game.h"
#include "core/screen_flow.h"
#include "games/celebration_pal.h"
#include "games/palette.h"
#include "games/win_end.h"
#include "input/mtObj.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/scenario.h"
#include "ui/btnBack.h"

namespace hp::test {
namespace {

struct Touchable : mtObj {
  HP_ENTITY(Touchable)
};

bool all_touch(Game& g, bool on) {
  for (const mtObj* e : g.all<mtObj>())
    if (e->mt_enable != on) return false;
  return true;
}

// Whether every one of `these` that still exists has its touch switched `on`.
bool touch_of(Game& g, const std::vector<EntityRef>& these, bool on) {
  for (EntityRef r : these)
    if (const auto* e = dynamic_cast<const mtObj*>(g.resolve(r)); e && e->mt_enable != on)
      return false;
  return true;
}

TEST(WinEnd, TheBackButtonHoldsTheCelebrationAtFrame38ThenCrossFadesToTheMenu) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g0_training"));
  Game& g = s.game();
  const btnBack* back = g.first<btnBack>();
  ASSERT_NE(back, nullptr);
  s.tap(back->x, back->y);
  for (int i = 0; i < 12 && !g.exists<win_end>(); ++i) s.step();
  win_end* w = g.first<win_end>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(g.first<btnBack>()->btn_frozen) << "it stays locked";
  EXPECT_DOUBLE_EQ(w->depth, -99999);
  EXPECT_GE(w->anim_frames(), 39);
  EXPECT_DOUBLE_EQ(w->x, g.g.view_x + g.g.game_width / 2);
  EXPECT_TRUE(all_touch(g, false)) << "touches beneath are off";
  std::vector<EntityRef> beneath;
  for (const mtObj* e : g.all<mtObj>()) beneath.push_back(e->ref());
  // It plays to frame 38 and, ads being on but no interstitial ready in the first thirty
  // seconds, continues at once: the change to the menu begins there, so the rest is not seen.
  const Handle<win_end> h(w->ref());
  double last_frame = -1;
  for (int i = 0; i < 120 && g.get(h); ++i) {
    last_frame = g.get(h)->anim_frame();
    EXPECT_FALSE(g.get(h)->ps) << "held at " << last_frame;
    EXPECT_TRUE(touch_of(g, beneath, false));
    s.step();
  }
  EXPECT_FALSE(g.get(h));
  EXPECT_GE(last_frame, 37);
  EXPECT_LE(last_frame, 38) << "held at 38: nothing past it is seen";
  ASSERT_TRUE(s.step_until_room("rm_menu", 120));
  EXPECT_FALSE(g.exists<win_end>());
  EXPECT_TRUE(all_touch(g, true)) << "touches are on again after";
  const auto rooms = s.rooms_started();
  ASSERT_GE(rooms.size(), 2u);
  EXPECT_EQ(rooms[rooms.size() - 2], "rm_free_res");
}

TEST(WinEnd, TheBackKeyClicksTheBackButtonAtOnceAndASecondPressIsIgnored) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g1_fillTruck"));
  Game& g = s.game();
  const size_t sounds = s.trace_of("sound").size();
  g.input().queue_key(Key::Back, true);
  g.input().queue_key(Key::Back, false);
  s.step();
  EXPECT_EQ(g.all<win_end>().size(), 1u) << "at once, with no dip";
  const auto after = s.trace_of("sound");
  for (size_t i = sounds; i < after.size(); ++i) EXPECT_NE(after[i]["asset"], "fx_button");
  g.input().queue_key(Key::Back, true);
  g.input().queue_key(Key::Back, false);
  s.step();
  EXPECT_EQ(g.all<win_end>().size(), 1u);
}

// The celebration cheers as it comes, through the sound switch, and is seen from its first
// frame: the back tap is answered at once, not after a blank moment.
TEST(WinEnd, CheersAndShowsItsPictureFromTheFrameItComes) {
  struct Case {
    const char* name;
    int sound;
  };
  for (const Case c : {Case{"sound on", 1}, Case{"sound off", 0}}) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.launch_on("rm_g1_fillTruck", {{"sound", c.sound}}));
    Game& g = s.game();
    g.input().queue_key(Key::Back, true);
    g.input().queue_key(Key::Back, false);
    s.step();
    const win_end* w = g.first<win_end>();
    ASSERT_NE(w, nullptr);
    const int64_t came = g.frame();

    std::vector<int64_t> cheers;
    for (const auto& line : s.trace_of("sound"))
      if (line["asset"] == "snd_win_end") cheers.push_back(line["frame"].get<int64_t>());
    if (c.sound) {
      ASSERT_EQ(cheers.size(), 1u);
      EXPECT_EQ(cheers[0], came);
      EXPECT_EQ(s.trace_of("sound").back()["kind"], "effect");
    } else {
      EXPECT_TRUE(cheers.empty()) << "the sound switch silences it";
    }

    // What is drawn in the frame it came: a warm glow over the middle of the screen.
    double most = 0;
    for (const DrawnSlot& slot : w->skeleton().layout(w->x, w->y, 1, 1, 0, 1))
      most = std::max(most, slot.alpha);
    EXPECT_GE(most, 0.5);
  }
}

// The pals who cheer are the game's own five characters, painted and animated as in the games,
// seen whole at the held frame, and gone with the celebration.
TEST(WinEnd, ItsPalsAreTheGamesCastAndGoWithIt) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g1_fillTruck", {{"sound", 0}}));
  Game& g = s.game();
  auto* w = create_entity<win_end>(g, 512, 287.5);
  w->inter_only = true;
  const auto pals = g.all<celebration_pal>();
  ASSERT_EQ(pals.size(), 5u);
  std::set<std::string> sprites;
  for (const celebration_pal* p : pals) {
    sprites.insert(p->picture_name());
    EXPECT_EQ(p->animation(), "Happy1");
    EXPECT_LT(p->depth, w->depth) << "drawn over the celebration";
    EXPECT_EQ(p->paint.body.r, body_components(g, p->color).r);
  }
  EXPECT_EQ(sprites, (std::set<std::string>{"spr_a_circle", "spr_a_pentagon", "spr_a_rectangle",
                                            "spr_a_square", "spr_a_triangle"}));

  while (g.exists<win_end>() && !w->ps) s.step();
  ASSERT_TRUE(w->ps);
  // Each took its place on its bone when it was last drawn.
  for (const celebration_pal* p : g.all<celebration_pal>()) {
    SCOPED_TRACE(p->bone);
    EXPECT_NEAR(p->image_alpha, 1, 1e-9);
    EXPECT_GT(p->x, 0);
    EXPECT_LT(p->x, 1024);
    const std::optional<Rect> box = p->bbox();
    ASSERT_TRUE(box.has_value());
    EXPECT_GT(box->top, 0);
    EXPECT_LT(box->bottom, 575) << "standing on the screen";
  }
  for (int i = 0; i < 200 && g.exists<win_end>(); ++i) s.step();
  EXPECT_FALSE(g.exists<win_end>());
  s.step();
  EXPECT_FALSE(g.exists<celebration_pal>());
}

TEST(WinEnd, CarryingOnlyAnInterstitialItLeavesThePlayerInTheGameAndGivesEveryTouchBack) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g1_fillTruck"));
  Game& g = s.game();
  auto* other = create_entity<Touchable>(g, 100, 100);
  other->mt_enable = false;  // off for a reason of its own
  auto* w = create_entity<win_end>(g, 512, 287);
  w->inter_only = true;
  // The game's next turn, made right after the screen: it takes touches.
  auto* next_turn = create_entity<Touchable>(g, 200, 200);
  EXPECT_TRUE(next_turn->mt_enable);
  EXPECT_FALSE(g.first<btnBack>()->mt_enable);
  const mediation* m = g.first<mediation>();
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 200 && g.exists<win_end>(); ++i) s.step();
  EXPECT_FALSE(g.exists<win_end>()) << "it goes at the end of its animation";
  EXPECT_EQ(s.room(), "rm_g1_fillTruck");
  EXPECT_TRUE(all_touch(g, true)) << "every touchable, the one off for its own reason too";
  EXPECT_LE(m->alarm[mediation::kCheckBanner], 1) << "the banner is looked at again at once";
}

// A data directory that is the game's own but for the celebration's file.
std::filesystem::path data_without_celebration(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path real = HUEPALS_DATA_DIR;
  const fs::path copy = root / "data";
  fs::create_directories(copy / "UI");
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != "UI")
      fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(real / "UI"))
    if (entry.path().filename() != "win_end")
      fs::create_directory_symlink(entry.path(), copy / "UI" / entry.path().filename());
  return copy;
}

TEST(WinEnd, WithoutItsPictureTheScreenStillGoesToTheMenuAndTouchesComeBack) {
  testing_support::ScratchDir dir;
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.data_dir = data_without_celebration(dir.path());
  o.launch = "rm_g0_training";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_g0_training", 200));
  s.step(30);
  Game& g = s.game();
  g.input().queue_key(Key::Back, true);
  g.input().queue_key(Key::Back, false);
  s.step();
  ASSERT_TRUE(g.exists<win_end>());
  EXPECT_TRUE(all_touch(g, false));
  ASSERT_TRUE(s.step_until_room("rm_menu", 120));
  EXPECT_FALSE(g.exists<win_end>());
  EXPECT_TRUE(all_touch(g, true));
  bool told = false;
  for (const auto& line : s.trace_of("debug"))
    told = told || line["text"].get<std::string>().find("win_end: ") == 0;
  EXPECT_TRUE(told) << "the missing file is named in the log";
}

}  // namespace
}  // namespace hp::test
