// The dialogs as a parent meets them: what closes each one, and what their buttons do.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/screen_flow.h"
#include "input/screen_locker.h"
#include "app/app_services.h"
#include "tests/support/scenario.h"
#include "ui/btn_close.h"
#include "ui/dlg.h"
#include "ui/dlg_btn.h"

namespace hp::test {
namespace {

enum class Way { back_key, outside, close_button, panel };

struct CloseCase {
  const char* name;
  Way way;
  bool closes;
};

class DialogClosing : public ::testing::TestWithParam<CloseCase> {};

std::string close_case_name(const ::testing::TestParamInfo<CloseCase>& info) {
  static const char* const kWays[] = {"BackKey", "Outside", "CloseButton", "Panel"};
  return std::string(info.param.name) + "_" + kWays[static_cast<int>(info.param.way)];
}

TEST_P(DialogClosing, EachWayClosesTheDialogsThatAllowIt) {
  const CloseCase c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  dlg* d = open_dialog(g, c.name);
  s.step(2);
  ASSERT_EQ(s.trace_of("dialog").size(), 1u);
  switch (c.way) {
    case Way::back_key:
      g.input().queue_key(Key::Back, true);
      s.step();
      break;
    case Way::outside:
      s.tap(20, 20);
      break;
    case Way::close_button: {
      Entity* x = g.resolve(d->ist);
      ASSERT_NE(x, nullptr) << c.name;
      s.tap(x->x, x->y);
      s.step(10);
      break;
    }
    case Way::panel:
      s.tap(300, 300);
      break;  // on the frame, between its elements
  }
  s.step(2);
  EXPECT_EQ(g.exists<dlg>(), !c.closes) << c.name;
  EXPECT_EQ(g.exists<dlg_btn>(), !c.closes) << c.name;
  EXPECT_FALSE(g.quitting());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DialogClosing,
    ::testing::Values(
        CloseCase{"no_inet", Way::back_key, true}, CloseCase{"exit", Way::back_key, true},
        CloseCase{"rate_us", Way::back_key, true}, CloseCase{"start_lang", Way::back_key, false},
        CloseCase{"no_inet", Way::outside, true}, CloseCase{"exit", Way::outside, true},
        CloseCase{"rate_us", Way::outside, true}, CloseCase{"start_lang", Way::outside, false},
        CloseCase{"exit", Way::close_button, true}, CloseCase{"rate_us", Way::close_button, true},
        CloseCase{"exit", Way::panel, false}, CloseCase{"start_lang", Way::panel, false}),
    close_case_name);

// A device that chose English before, with the desktop build's development aids, on the menu.
Options dev_options(Scenario& s) {
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.dev = true;
  o.launch = "rm_menu";
  return o;
}

bool launch_dev_menu(Scenario& s) {
  return s.launch(dev_options(s)) && s.step_until_room("rm_menu", 60);
}

dlg_btn* button_with(Game& g, DialogAction a) {
  for (dlg_btn* b : g.all<dlg_btn>())
    if (b->use == a) return b;
  return nullptr;
}

TEST(Dialog, TheExitButtonEndsTheGame) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  open_dialog(s.game(), "exit");
  s.step(2);
  dlg_btn* ok = button_with(s.game(), DialogAction::yes_exit);
  ASSERT_NE(ok, nullptr);
  s.tap(ok->x, ok->y);
  s.step(10);
  EXPECT_TRUE(s.game().quitting());
}

TEST(Dialog, BothRatingActionsOpenTheirAddressAndRecordRateAtOnce) {
  for (DialogAction a : {DialogAction::rate_app, DialogAction::send_feedback}) {
    Scenario s;
    ASSERT_TRUE(s.launch_on("rm_menu"));
    open_dialog(s.game(), "rate_us");
    s.step(2);
    dlg_btn* b = button_with(s.game(), a);
    ASSERT_NE(b, nullptr);
    s.tap(b->x, b->y);
    s.step(10);
    EXPECT_FALSE(s.game().exists<dlg>());
    const auto urls = s.trace_of("url");
    ASSERT_EQ(urls.size(), 1u);
    const std::string url = urls[0]["url"];
    EXPECT_EQ(url, s.game().settings().get_string(
                       a == DialogAction::rate_app ? "store_url_android" : "support_mail_android"));
    EXPECT_EQ((*s.read_json("setting.json"))["rate"], 1);
  }
}

TEST(Dialog, RetryWithoutNetworkToastsAtMostEveryThreeSeconds) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_langSel"));
  s.game().device().set_network(false);
  open_dialog(s.game(), "start_lang");
  s.step(2);
  dlg_btn* retry = button_with(s.game(), DialogAction::retry_download);
  ASSERT_NE(retry, nullptr);
  for (int i = 0; i < 3; ++i) {
    s.tap(retry->x, retry->y);
    s.step(10);
  }
  EXPECT_EQ(s.trace_of("toast").size(), 1u);
  s.step(90);
  s.tap(retry->x, retry->y);
  s.step(10);
  EXPECT_EQ(s.trace_of("toast").size(), 2u);
  EXPECT_TRUE(s.game().exists<dlg>()) << "the dialog stays";
}

TEST(Dialog, StartingEnglishGoesToTheMenuWithEnglishSaved) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"XX"})");
  Options o = s.options();
  o.device_language = "ja";  // no pack of its own: the first run stays on the language screen
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  open_dialog(s.game(), "start_lang");
  s.step(2);
  dlg_btn* en = button_with(s.game(), DialogAction::start_default_lang);
  ASSERT_NE(en, nullptr);
  s.tap(en->x, en->y);
  ASSERT_TRUE(s.step_until_room("rm_menu", 30));
  EXPECT_EQ((*s.read_json("setting.json"))["lang"], "en");
}

TEST(Dialog, TheTextsFollowTheLanguageChosenOnTheLanguageScreenButStartLangStaysEnglish) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_langSel"));
  Game& g = s.game();
  app_services* app = g.first<app_services>();
  ASSERT_NE(app, nullptr);
  const int made_at_start = app->text_sets_made;
  EXPECT_EQ(made_at_start, 1) << "made once at start-up";
  const std::string no_inet_en = ums_get_loc_text(app->loc, "no_internet");
  s.step(100);
  EXPECT_EQ(app->text_sets_made, made_at_start) << "never per frame";
  g.g.current_mod = "de";  // as the language screen does
  room_goto_ext(g, rm_menu, kFade, true);
  s.step();
  ASSERT_EQ(s.room(), "rm_free_res");
  EXPECT_EQ(app->text_sets_made, made_at_start + 1) << "remade at rm_free_res";
  s.step();
  ASSERT_EQ(s.room(), "rm_menu");
  EXPECT_EQ(app->text_sets_made, made_at_start + 2) << "and again at rm_menu";
  EXPECT_NE(ums_get_loc_text(app->loc, "no_internet"), no_inet_en);
  EXPECT_EQ(ums_get_loc_text(app->loc, "no_internet"), "Hoppla! Keine Internetverbindung.");
  for (int slot : {7, 8, 14, 17, 18, 19, 20})
    EXPECT_TRUE(g.images().exists(g.g.spr_text[slot])) << "slot " << slot;
  s.step(60);
  EXPECT_EQ(app->text_sets_made, made_at_start + 2);
}

}  // namespace
}  // namespace hp::test

namespace hp::test {
namespace {

TEST(DialogLayoutTool, TabDragsElementsWithSnappingAndHomeWritesTheLayoutLaterDevRunsUse) {
  Scenario s;
  const Options o = dev_options(s);
  ASSERT_TRUE(launch_dev_menu(s));
  Game& g = s.game();
  open_dialog(g, "rate_us");
  s.step(2);
  Input& in = g.input();
  in.queue_key(Key::Tab, true);
  s.step();
  in.queue_key(Key::Tab, false);
  dlg_btn* rate = button_with(g, DialogAction::rate_app);
  dlg_btn* feedback = button_with(g, DialogAction::send_feedback);
  ASSERT_NE(rate, nullptr);
  ASSERT_TRUE(rate->layout.active);
  // Drag the rate button down 40 and right to within 10 of the other button's x: it snaps.
  in.queue_touch(0, Input::Phase::Down, rate->x, rate->y);
  s.step();
  in.queue_touch(0, Input::Phase::Move, feedback->x - 6, rate->y + 40);
  s.step();
  EXPECT_DOUBLE_EQ(rate->x, feedback->x);
  EXPECT_DOUBLE_EQ(rate->y, 370.5 + 40);
  in.queue_touch(0, Input::Phase::Up, feedback->x - 6, rate->y);
  s.step(12);
  EXPECT_TRUE(s.trace_of("url").empty()) << "no action in layout mode";
  in.queue_key(Key::Home, true);
  s.step();
  const auto layout = s.read_json("dev/dialog_layout.json");
  ASSERT_TRUE(layout);
  EXPECT_EQ((*layout)["btn"]["0"], nlohmann::json::array({621, 410.5}));

  // A new dialog of a later --dev run stands where the file says.
  s.end();
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  open_dialog(s.game(), "rate_us");
  s.step(2);
  dlg_btn* moved = button_with(s.game(), DialogAction::rate_app);
  ASSERT_NE(moved, nullptr);
  EXPECT_DOUBLE_EQ(moved->x, 621);
  EXPECT_DOUBLE_EQ(moved->y, 410.5);
}

// A layout file edited by hand into another shape is written over, never a reason to stop.
TEST(DialogLayoutTool, HomeReplacesATableOfTheWrongKind) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  s.write_file("dev/dialog_layout.json", R"({"btn": 5, "text": ["x"], "kept": true})");
  Options o = s.options();
  o.dev = true;
  o.launch = "rm_menu";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  open_dialog(s.game(), "rate_us");
  s.step(2);
  s.game().input().queue_key(Key::Home, true);
  s.step();
  const auto layout = s.read_json("dev/dialog_layout.json");
  ASSERT_TRUE(layout);
  EXPECT_TRUE((*layout)["btn"].is_object()) << layout->dump();
  EXPECT_TRUE((*layout)["btn"].contains("0")) << layout->dump();
  EXPECT_EQ((*layout)["kept"], true);
}

TEST(DialogLayoutTool, WithoutDevTheKeysDoNothing) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  open_dialog(s.game(), "exit");
  s.step(2);
  s.game().input().queue_key(Key::Tab, true);
  s.step();
  s.game().input().queue_key(Key::Home, true);
  s.step();
  EXPECT_FALSE(button_with(s.game(), DialogAction::yes_exit)->layout.active);
  EXPECT_FALSE(s.read_json("dev/dialog_layout.json"));
}

// The back key closes the dialog, and no locker or close button of any dialog is left.
void back_leaves_no_dialog_layer(Scenario& s) {
  Game& g = s.game();
  g.input().queue_key(Key::Back, true);
  s.step();
  g.input().queue_key(Key::Back, false);
  s.step(2);
  EXPECT_FALSE(g.exists<dlg>());
  EXPECT_FALSE(g.exists<screen_locker>());
  EXPECT_FALSE(g.exists<btn_close>());
}

// The Ctrl aid of the desktop build opens one dialog after another: each Ctrl closes the open
// one first, and the menu answers taps again once the last is closed by the back key.
TEST(DialogDevAid, CtrlNeverStacksDialogsAndBackLeavesNoLayerBehind) {
  Scenario s;
  ASSERT_TRUE(launch_dev_menu(s));
  Game& g = s.game();
  std::set<std::string> opened;
  for (int i = 0; i < 4; ++i) {  // once round the aid's four dialogs
    g.input().queue_key(Key::Ctrl, true);
    s.step();
    g.input().queue_key(Key::Ctrl, false);
    s.step(2);
    EXPECT_LE(g.all<dlg>().size(), 1u) << "after Ctrl " << i + 1;
    EXPECT_EQ(g.all<screen_locker>().size(), g.all<dlg>().size()) << "after Ctrl " << i + 1;
    for (const dlg* d : g.all<dlg>()) opened.insert(d->name);
  }
  // The language dialog, which nothing but the language screen's ways could close, is not
  // opened on the menu.
  EXPECT_EQ(opened, (std::set<std::string>{"no_inet", "exit", "rate_us"}));
  back_leaves_no_dialog_layer(s);
}

// Two dialogs open at once (as a service and the game can both open one): closing one takes
// every layer of both, so nothing is left to swallow the child's taps.
TEST(DialogDevAid, ClosingADialogRemovesEveryLayerOfEveryOpenDialog) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  open_dialog(g, "exit");
  s.step(2);
  open_dialog(g, "rate_us");
  s.step(2);
  ASSERT_EQ(g.all<screen_locker>().size(), 2u);
  back_leaves_no_dialog_layer(s);
}

}  // namespace
}  // namespace hp::test
