// The game in a real window, played by a person: it pauses whole while the window is away, the
// full screen switches from the keyboard, the window is remembered between runs and the
// desktop's language becomes the device's. Window events are sent as the desktop would send
// them, through SDL's event queue.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <optional>
#include <string>

#include "app/session.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/scenario.h"
#include "ui/btnBack.h"

namespace hp {
namespace {

void push_window_event(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool release = true) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    if (type == SDL_KEYUP && !release) break;
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
}

// Sets an environment variable for one test and puts back what was there.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display to open a window on (the test suite runs under xvfb-run)";
  }

  // A window played by a person: no --frames, no --control. Other tests open windows on the
  // same display and take the focus as they come, so the focus does not count here
  // (platform/window_presence_test.cpp covers it).
  Options window_options() const {
    Options o = s.options();
    o.headless = false;
    o.window_w = 480;
    o.window_h = 270;
    o.window_given = true;
    o.config = s.write_config({{"pause_on_focus_loss", false}});
    return o;
  }
  bool open(const Options& o) {
    if (!s.launch(o)) return false;
    window = dynamic_cast<SdlPlatform*>(&s.session().platform());
    return window != nullptr;
  }
  int64_t frames() { return s.game().frames_run(); }

  // Sound through the dummy device, so the mixer's pause can be seen without speakers.
  EnvVar audio_{"SDL_AUDIODRIVER", "dummy"};
  test::Scenario s;
  SdlPlatform* window = nullptr;
};

void push_click(int x, int y) {
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

// A window taller than wide (half a 1080p screen, a narrow tile) shows the whole game scaled to
// its width, so the back button is where the child sees it and a click there presses it.
TEST_F(WindowTest, EveryWindowShapeShowsTheBackButtonWholeAndAClickOnItPressesIt) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{960, 1052}, Case{400, 700}, Case{1280, 720}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    s.write_file("setting.json", R"({"lang": "en", "run": 1})");
    Options o = window_options();
    o.window_w = c.w;
    o.window_h = c.h;
    o.launch = "rm_g1_fillTruck";
    ASSERT_TRUE(open(o));
    ASSERT_TRUE(s.step_until_room("rm_g1_fillTruck", 120));
    for (int i = 0; i < 60 && !s.game().auto_present(); ++i) s.step();
    int fit_w = 0, fit_h = 0;
    window->window_size(fit_w, fit_h);
    ASSERT_EQ(fit_w, c.w);
    ASSERT_EQ(fit_h, c.h);

    const btnBack* back = s.game().first<btnBack>();
    ASSERT_NE(back, nullptr);
    const std::optional<Rect> box = back->bbox();
    ASSERT_TRUE(box.has_value());
    double left = 0, top = 0, right = 0, bottom = 0;
    s.game().room_to_window(box->left, box->top, left, top);
    s.game().room_to_window(box->right, box->bottom, right, bottom);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(right, c.w);
    EXPECT_LE(bottom, c.h);

    double x = 0, y = 0;
    s.game().room_to_window(back->x, back->y, x, y);
    push_click(static_cast<int>(x), static_cast<int>(y));
    s.step(3);
    EXPECT_TRUE(s.game().first<btnBack>()->btn_frozen) << "the click did not reach the button";
    s.end();
  }
}

struct AwayCase {
  const char* name;
  Uint8 leave, come_back;
  std::function<void(Options&, test::Scenario&)> arrange;
  bool pauses;
};

TEST_F(WindowTest, AWindowAwayPausesEveryFrameAndSoundUntilItComesBack) {
  const auto nothing = [](Options&, test::Scenario&) {};
  const AwayCase cases[] = {
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, nothing, true},
      {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, nothing, true},
      {"minimised, then maximised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED, nothing,
       true},
      {"focus lost, with the setting off", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
       nothing, false},
      {"minimised under --control", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
       [](Options& o, test::Scenario&) { o.control = true; }, false},
      {"minimised under --frames", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
       [](Options& o, test::Scenario&) { o.frames = 1000; }, false},
  };
  for (const AwayCase& c : cases) {
    SCOPED_TRACE(c.name);
    Options o = window_options();
    c.arrange(o, s);
    ASSERT_TRUE(open(o));
    s.step(5);
    ASSERT_FALSE(window->sound_held());
    const int64_t before = frames();

    push_window_event(c.leave);
    s.step(10);
    EXPECT_EQ(window->paused(), c.pauses);
    EXPECT_EQ(window->sound_held(), c.pauses);
    EXPECT_EQ(frames(), c.pauses ? before : before + 10);

    push_window_event(c.come_back);
    s.step(3);
    EXPECT_FALSE(window->paused());
    EXPECT_FALSE(window->sound_held());
    EXPECT_EQ(frames(), c.pauses ? before + 3 : before + 13);
    s.end();
  }
}

TEST_F(WindowTest, ComingBackResumesOnlyTheSoundTheWindowPaused) {
  ASSERT_TRUE(open(window_options()));
  s.step(5);
  s.game().audio().pause_all();  // as the age gate and an interstitial do
  ASSERT_TRUE(window->sound_held());

  push_window_event(SDL_WINDOWEVENT_MINIMIZED);
  s.step();
  push_window_event(SDL_WINDOWEVENT_RESTORED);
  s.step();
  EXPECT_TRUE(window->sound_held()) << "the game's own pause was lifted by the window";

  // And the game's resume while the window is away leaves the window's silence alone.
  push_window_event(SDL_WINDOWEVENT_MINIMIZED);
  s.step();
  s.game().audio().resume_all();
  EXPECT_TRUE(window->sound_held());
  push_window_event(SDL_WINDOWEVENT_RESTORED);
  s.step();
  EXPECT_FALSE(window->sound_held());
}

TEST_F(WindowTest, F11AndAltEnterSwitchTheFullScreenAndEscapeStaysTheBackKey) {
  ASSERT_TRUE(open(window_options()));
  s.step(2);
  ASSERT_FALSE(window->place().fullscreen);
  push_key(SDLK_F11);
  s.step();
  EXPECT_TRUE(window->place().fullscreen);
  push_key(SDLK_RETURN, KMOD_LALT);
  s.step();
  EXPECT_FALSE(window->place().fullscreen);
  push_key(SDLK_KP_ENTER, KMOD_RALT);
  s.step();
  EXPECT_TRUE(window->place().fullscreen);
  push_key(SDLK_RETURN);  // Enter alone is no switch
  push_key(SDLK_ESCAPE, KMOD_NONE, false);
  s.step();
  EXPECT_TRUE(window->place().fullscreen);
  EXPECT_TRUE(s.game().input().key_held(Key::Back));
  // The full screen's size is not the window's: leaving it gives the window back as it was.
  EXPECT_EQ(window->place().width, 480);
  EXPECT_EQ(window->place().height, 270);
}

TEST_F(WindowTest, TheNextRunOpensTheWindowAsThisOneLeftIt) {
  ASSERT_TRUE(open(window_options()));
  s.step(2);
  push_key(SDLK_F11);
  s.step();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(s.session().run(), 0);
  const std::optional<nlohmann::json> saved = s.read_json("window.json");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, (nlohmann::json{{"width", 480}, {"height", 270}, {"fullscreen", true}}));
  EXPECT_FALSE(s.read_json("setting.json").value_or(nlohmann::json::object()).contains("width"));
  s.end();

  Options next = window_options();
  next.window_given = false;
  next.window_w = 1280;
  next.window_h = 720;
  ASSERT_TRUE(open(next));
  EXPECT_TRUE(window->place().fullscreen);
  EXPECT_EQ(window->place().width, 480);
  EXPECT_EQ(window->place().height, 270);
  s.end();

  // --window wins over the remembered place, and starts out of the full screen.
  ASSERT_TRUE(open(window_options()));
  EXPECT_FALSE(window->place().fullscreen);
}

TEST_F(WindowTest, ARunDrivenByAProgramLeavesTheRememberedWindowAlone) {
  s.write_file("window.json", R"({"width": 600, "height": 400, "fullscreen": false})");
  Options o = window_options();
  o.frames = 3;
  ASSERT_TRUE(open(o));
  EXPECT_EQ(s.session().run(), 0);
  EXPECT_EQ(s.read_json("window.json"),
            (nlohmann::json{{"width", 600}, {"height", 400}, {"fullscreen", false}}));
}

TEST_F(WindowTest, AWindowSpeaksTheDesktopsLanguageUnlessTold) {
  struct Case {
    const char* name;
    const char* lang;
    std::function<void(Options&)> arrange;
    std::string expected;
  };
  const Case cases[] = {
      {"German desktop", "de_DE.UTF-8", [](Options&) {}, "de"},
      {"the C locale", "C", [](Options&) {}, "en"},
      {"--device-language wins", "de_DE.UTF-8",
       [](Options& o) {
         o.device_language = "fr";
         o.device_language_given = true;
       },
       "fr"},
      {"a phone's behaviour keeps English", "de_DE.UTF-8",
       [](Options& o) { o.platform = PlatformType::Android; }, "en"},
      {"headless keeps English", "de_DE.UTF-8", [](Options& o) { o.headless = true; }, "en"},
  };
  EnvVar language("LANGUAGE", nullptr), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar lang("LANG", c.lang);
    Options o = window_options();
    c.arrange(o);
    ASSERT_TRUE(s.launch(o));
    EXPECT_EQ(s.game().device().language(), c.expected);
    s.end();
  }
}

TEST_F(WindowTest, MuteSilencesThisRunAndLeavesTheSavedSwitchesAlone) {
  Options o = window_options();
  o.mute = true;
  ASSERT_TRUE(open(o));
  s.step(3);
  EXPECT_FALSE(s.session().platform().audio_out().audible());
  EXPECT_NE(window->audio_error().find("--mute"), std::string::npos);
  const std::optional<nlohmann::json> saved = s.read_json("setting.json");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->value("sound", -1), 1);
  EXPECT_EQ(saved->value("music", -1), 1);
}

}  // namespace
}  // namespace hp
