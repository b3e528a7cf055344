// Effects, music and voice lines as a listener would notice them: what plays under which
// switch, which file a language plays, and when a line calls back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/sound.h"
#include "audio/voice.h"
#include "core/screen_flow.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

// Keeps the frame number of each user event 3 and ignores other events. The tests ask for callback
// 3, so the size of called_at is the number of callbacks and its values say when they came.
struct Listener : Entity {
  HP_ENTITY(Listener)
  std::vector<int64_t> called_at;
  void on_user(int n) override {
    if (n == 3) called_at.push_back(world().frame());
  }
};

class Sound : public ::testing::Test {
 protected:
  // The asset's path leads to no file, so the timing in these tests rests on the 2.0 seconds given
  // here. A failed launch ends the test before its body runs.
  void SetUp() override {
    ASSERT_TRUE(s.launch_on("rm_langSel"));
    // A line of exactly two seconds, whatever the built voices are.
    s.game().audio().add_asset(
        SoundAsset{"en_gc_testline", "/nonexistent.ogg", 2.0, SoundKind::Voice, false});
  }
  Scenario s;
};

TEST_F(Sound, TheSwitchesDecideWhatSndPlays) {
  struct Case {
    double sound, music;
    bool effect, menu_music, action_music;
  };
  // Sound off silences music too: in the third row music is 1, yet both tunes are refused. Music
  // off leaves effects alone, as the second row shows.
  for (const Case& c : {Case{1, 1, true, true, true}, Case{1, 0, true, false, false},
                        Case{0, 1, false, false, false}, Case{0, 0, false, false, false}}) {
    Game& g = s.game();
    g.g.sound = c.sound;
    g.g.music = c.music;
    EXPECT_EQ(snd(g, "fx_button") != kNoSound, c.effect);
    EXPECT_EQ(snd(g, kMenuMusic, 1, true) != kNoSound, c.menu_music);
    EXPECT_EQ(snd(g, kActionMusic, 1, true) != kNoSound, c.action_music);
    g.audio().stop_all();
  }
}

TEST_F(Sound, ALineCallsBackOnTheFirstUpdateAfterItsLength) {
  // A speaker starts its line in a per-frame update, as the games do.
  struct Speaker : Listener {
    int64_t started_at = -1;
    snd_voice* line = nullptr;
    void on_step() override {
      // started_at doubles as a once-only guard; without it each frame would start another line
      // and overwrite the pointer checked below.
      if (started_at >= 0) return;
      started_at = world().frame();
      line = sndPlay(static_cast<Game&>(world()), "en_gc_testline", false, 0, this, 3);
    }
  };
  auto* sp = s.game().create<Speaker>(0, 0);
  s.step();
  ASSERT_NE(sp->line, nullptr);
  // Two seconds come to 60 alarm steps, so the game counts 30 frames a second. The full 60 is
  // still there after the frame that started the line.
  EXPECT_DOUBLE_EQ(sp->line->alarm[snd_voice::kLineOver], 60) << "two seconds of time-out";
  s.step(70);
  ASSERT_EQ(sp->called_at.size(), 1u) << "once";
  EXPECT_EQ(sp->called_at[0], sp->started_at + 60);
  EXPECT_FALSE(s.game().exists<snd_voice>());
}

// A caller waiting for the end of a line must not hang when sound is off. No voice is made, but
// the event still arrives one frame after the request.
TEST_F(Sound, ALineThatCannotPlayStillCallsBackOnTheNextFrame) {
  s.game().g.sound = 0;
  auto* l = s.game().create<Listener>(0, 0);
  EXPECT_EQ(sndPlay(s.game(), "en_gc_testline", false, 0, l, 3), nullptr);
  const int64_t asked = s.game().frame();
  s.step(3);
  EXPECT_EQ(l->called_at, (std::vector<int64_t>{asked + 1}));
}

// The result is nullptr just as it is with sound off, but here no callback follows, so the return
// value alone does not tell a caller whether to wait.
TEST_F(Sound, ANameThatIsNoSoundCreatesNothingAndNeverCallsBack) {
  auto* l = s.game().create<Listener>(0, 0);
  EXPECT_EQ(sndPlay(s.game(), "en_gc_no_such_line", false, 0, l, 3), nullptr);
  EXPECT_FALSE(s.game().exists<snd_voice>());
  s.step(3);
  EXPECT_TRUE(l->called_at.empty());
}

TEST_F(Sound, AScreenChangeDuringALineFadesItAndDropsTheCallback) {
  auto* l = s.game().create<Listener>(0, 0);
  // The listener has to outlive the room change, or an empty called_at would prove nothing about
  // the callback.
  l->persistent = true;
  ASSERT_NE(sndPlay(s.game(), "en_gc_testline", false, 0, l, 3), nullptr);
  s.step(10);
  room_goto_ext(s.game(), rm_parental, kFade, true);
  // The line had 50 of its 60 frames left, so 80 more go well past the moment the callback was
  // due.
  s.step(80);
  EXPECT_TRUE(l->called_at.empty());
  bool faded = false;
  for (const auto& j : s.trace_of("sound_stop")) faded |= j["asset"] == "en_gc_testline";
  EXPECT_TRUE(faded);
}

TEST_F(Sound, SilencingALineDropsItsCallback) {
  auto* l = s.game().create<Listener>(0, 0);
  snd_voice* v = sndPlay(s.game(), "en_gc_testline", false, 0, l, 3);
  ASSERT_NE(v, nullptr);
  v->user_event(snd_voice::kSilence);
  s.step(80);
  EXPECT_TRUE(l->called_at.empty());
}

// The language-pack lookup: which file a line plays, per language and pack.
TEST_F(Sound, TheLanguagePackLineIsStreamedWhenItExists) {
  const auto built = std::filesystem::path(HUEPALS_DATA_DIR) / "sound" / "snd_start_logo.ogg";
  ASSERT_TRUE(std::filesystem::exists(built));
  // One real ogg serves as the built line and as the good pack files, so the trace has to tell
  // them apart. The pack file name is the asset name without en_.
  s.game().audio().add_asset(SoundAsset{"en_gc_red", built, 1.0, SoundKind::Voice, false});
  std::filesystem::create_directories(s.save_dir() / "packs" / "de");
  std::filesystem::copy_file(built, s.save_dir() / "packs" / "de" / "gc_red.ogg");
  std::filesystem::create_directories(s.save_dir() / "packs" / "en");
  std::filesystem::copy_file(built, s.save_dir() / "packs" / "en" / "gc_red.ogg");
  std::filesystem::create_directories(s.save_dir() / "packs" / "fr");
  { std::ofstream(s.save_dir() / "packs" / "fr" / "gc_red.ogg") << "not an ogg file"; }
  struct Case {
    const char* lang;
    bool from_pack;
  };
  // en has a good pack file but still plays the built line; fr has a file that is not audio, and
  // it has no folder. A name containing a path or written in capitals also falls back, even where
  // the file system ignores case.
  for (const Case& c : {Case{"de", true}, Case{"en", false}, Case{"fr", false}, Case{"it", false},
                        Case{"../de", false}, Case{"DE", false}}) {
    s.game().g.current_mod = c.lang;
    snd_voice* v = sndPlay(s.game(), "en_gc_red");
    ASSERT_NE(v, nullptr) << c.lang;
    // The newest record belongs to the line just started. Its asset name is the same either way;
    // the file field marks a pack file.
    const auto sounds = s.trace_of("sound");
    ASSERT_FALSE(sounds.empty());
    const auto& last = sounds.back();
    EXPECT_EQ(last["asset"], "en_gc_red") << c.lang;
    EXPECT_EQ(last.contains("file"), c.from_pack) << c.lang;
    if (c.from_pack) {
      EXPECT_EQ(std::filesystem::path(last["file"].get<std::string>()).filename(), "gc_red.ogg");
    }
    v->user_event(snd_voice::kSilence);
    s.step(2);
  }
}

TEST(Music, TheMenuAndTheGamesEachHaveTheirTune) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  EXPECT_TRUE(g.audio().asset_playing(kMenuMusic));
  room_goto_ext(g, rm_g1_fillTruck, kPush, true);
  s.step(3);
  EXPECT_TRUE(g.audio().asset_playing(kActionMusic));
  EXPECT_FALSE(g.audio().asset_playing(kMenuMusic));
  room_goto_ext(g, rm_g2_findColor, kPush, true);
  s.step(3);
  EXPECT_TRUE(g.audio().asset_playing(kActionMusic));
  room_goto_ext(g, rm_menu, kPush, true);
  s.step(3);
  EXPECT_TRUE(g.audio().asset_playing(kMenuMusic));
  EXPECT_FALSE(g.audio().asset_playing(kActionMusic));
  // The action music started once: passing rm_free_res between two games kept it going.
  int action_starts = 0, menu_starts = 0;
  // Starts are counted from the trace because asset_playing cannot tell a tune that kept going
  // from one started again. The menu tune starts at launch and on the return, hence 2.
  for (const auto& j : s.trace_of("sound")) {
    action_starts += j["asset"] == kActionMusic;
    menu_starts += j["asset"] == kMenuMusic;
  }
  EXPECT_EQ(action_starts, 1);
  EXPECT_EQ(menu_starts, 2);
}

TEST(Music, TheSwitchesSilenceIt) {
  struct Case {
    const char* setting;
    bool music_plays;
  };
  for (const Case& c : {Case{R"({"lang":"en","sound":0,"music":1})", false},
                        Case{R"({"lang":"en","sound":1,"music":0})", false}}) {
    Scenario s;
    // The switches come from this file, so it must be in place before launch.
    s.write_file("setting.json", c.setting);
    Options o = s.options();
    o.launch = "rm_g1_fillTruck";
    ASSERT_TRUE(s.launch(o));
    s.step(40);
    for (const auto& sound : s.trace_of("sound"))
      EXPECT_NE(sound["kind"], "music") << c.setting << " " << sound.dump();
  }
}

}  // namespace
}  // namespace hp::test
