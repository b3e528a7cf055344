// The age gate: shown once a run before the menu when the ad service asks, the year list with
// its rows, taps, flicks and buttons, the confirmation that hands the age on, and the consent
// report once per installation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/screen_flow.h"
#include "parental/age_input_btn.h"
#include "parental/age_input_confirm.h"
#include "parental/age_input_controller.h"
#include "parental/age_input_link.h"
#include "parental/age_input_list.h"
#include "parental/age_input_window.h"
#include "core/ad_service.h"
#include "tests/support/scenario.h"
#include "ui/dlg.h"

namespace hp::test {
namespace {

// Plays the age gate from start to menu through simulated taps, then checks what is on screen,
// what was traced and what was saved. GateRun starts the game with a fixed clock and a scripted ad
// service and stops once the gate's room is reached. Its helpers tap at offsets from the centre,
// and its readers filter the trace. A pick runs in a fixed order: open the list, move a row, let
// it rest, press OK, then confirm. Launching again keeps the installation's files but begins a new
// trace, which is how the once-per-installation rules are tested.
constexpr int kYear = 2031;  // the clock of these runs
constexpr double kCx = 512, kCy = 287;

// A run of a device that chose English before, whose ad service asks for the age gate (and,
// with `consent`, for the consent report) as soon as it starts.
class GateRun {
 public:
  // Writes the settings file and then launches. Tests that need a second run on the same files
  // call launch directly, because this would put the settings back to their starting values.
  bool start(bool consent = false, PlatformType platform = PlatformType::Desktop) {
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    return launch(consent, platform);
  }
  // Starts again on the same installation.
  bool launch(bool consent = false, PlatformType platform = PlatformType::Desktop) {
    // The previous run has to end before the options for the next one are built; on the first
    // launch the same path is taken.
    s.end();
    Options o = s.options();
    o.clock = CivilTime{kYear, 3, 15, 10, 0, 0};
    o.platform = platform;
    // The braces make this a JSON array with one element. A bare string here would make the
    // push_back below throw.
    nlohmann::json cmp = {"age_gate"};
    if (consent) cmp.push_back("consent_get");
    nlohmann::json settings = {{"ads_test_cmp", cmp}};
    // The remote path is read at each launch, so a test has to set it before calling start or
    // launch.
    if (!remote.empty()) settings["remote_config_source"] = remote.string();
    o.config = s.write_config(settings);
    if (!s.launch(o)) return false;
    return s.step_until_room("rm_age_input", 900);
  }

  Game& game() { return s.game(); }
  // Looks the window up afresh at each call and gives null once it is gone. Tests rely on that
  // null to see that the list has closed, so a pointer kept from earlier should not replace the
  // call.
  age_input_window* window() { return s.game().first<age_input_window>(); }
  age_input_list* list() { return s.game().first<age_input_list>(); }

  void open_list() {
    s.tap(kCx, kCy);
    s.step(6);  // past the buttons' deaf frames
  }
  // Steps until the list rests.
  void settle() {
    // The list is looked up again on each pass because it may close while stepping. The limit of
    // 200 frames keeps a list that never rests from hanging the test.
    for (int i = 0; i < 200 && list() && list()->speed != 0; ++i) s.step();
  }
  // A row is 80 pixels high, so this hits the middle of the next row. The list then glides until
  // that row is in the centre, and OK is ignored until it has stopped.
  void tap_row_below() {
    s.tap(kCx, kCy + 80);
    settle();
  }
  void tap_row_above() {
    s.tap(kCx, kCy - 80);
    settle();
  }
  // OK and Cancel sit 85 pixels to either side of the centre on one line. Neither helper waits for
  // the list to close, so callers step a couple of frames before looking at the result.
  void tap_ok() { s.tap(kCx + 85, kCy + 155); }
  void tap_cancel() { s.tap(kCx - 85, kCy + 155); }
  // Presses the gate's own button, which lies under the list when that is open, so the list should
  // be closed first. The 12 frames let the press take effect.
  void tap_confirm() {
    s.tap(kCx, kCy + 140);
    s.step(12);
  }

  // The payloads of the "ads_counter" events, in order.
  std::vector<std::string> ads_events() const {
    // Other counters share the event name, so the payload text is searched for the two subjects of
    // these tests. Payloads that are not strings are passed over before being read as one.
    std::vector<std::string> out;
    for (const auto& a : s.trace_of("analytics"))
      if (a["name"] == "ads_counter" && a["payload"].is_string()) {
        const std::string p = a["payload"].get<std::string>();
        if (p.find("age_gate") != std::string::npos || p.find("consent") != std::string::npos)
          out.push_back(p);
      }
    return out;
  }
  // Collects the arguments of each traced ad service call with the given name. An empty result
  // means that the call was not made in this run.
  std::vector<nlohmann::json> ad_calls(const std::string& call) const {
    std::vector<nlohmann::json> out;
    for (const auto& a : s.trace_of("ad"))
      if (a["call"] == call) out.push_back(a["args"]);
    return out;
  }

  Scenario s;
  std::filesystem::path remote;  // remote configuration of the runs; the game's own if empty
};

// The placeholder takes row 14, so the rows after it lie one further down than their years back:
// row 13 is 2018, row 14 is "----", row 15 is 2017 and row 121 is 1911.
TEST(AgeGateList, TheFirstOpeningShowsThePlaceholderBetweenThirteenAndFourteenYearsBack) {
  GateRun run;
  ASSERT_TRUE(run.start());
  run.open_list();
  age_input_list* l = run.list();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->first_choose);
  // This is the index of the last row, not the number of rows: 121 years and the placeholder fill
  // rows 0 to 121.
  EXPECT_EQ(l->total_years, 121);
  std::vector<std::string> expected;
  for (int back = 0; back <= 13; ++back) expected.push_back(std::to_string(kYear - back));
  expected.push_back("----");
  for (int back = 14; back <= 120; ++back) expected.push_back(std::to_string(kYear - back));
  std::vector<std::string> rows;
  for (int r = 0; r <= 121; ++r) rows.push_back(l->row_text(r));
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(l->age, 14) << "it opens on the placeholder";
  // The offset is the centred row times the row height, here 1120 pixels.
  EXPECT_EQ(l->offset, 14 * 80);
  std::string error;
  EXPECT_TRUE(run.s.session().platform().save_screenshot(
      Scenario::output_dir() / "age_gate_year_list.png", error))
      << error;

  run.tap_ok();
  run.s.step(3);
  EXPECT_NE(run.list(), nullptr) << "OK on the placeholder does nothing";
  EXPECT_TRUE(run.window()->start);
}

// Each case moves one row away from the placeholder. One row below is row 15, which is 14 years
// back; one row above is row 13, which is 13 years back.
struct PickCase {
  const char* name;
  bool below;  // tap the row below the centre, else above
  int age;     // the age confirmed
  const char* adult;
};
void PrintTo(const PickCase& c, std::ostream* os) {
  *os << c.name;
}

class AgeGatePick : public ::testing::TestWithParam<PickCase> {};

// Follows one pick through to the menu. The list counts rows while the window holds years, so
// after a tap below the list says 15 and the window 14; above the placeholder both say 13.
TEST_P(AgeGatePick, ConfirmingHandsTheAgeOnAndGoesToTheMenu) {
  const PickCase c = GetParam();
  GateRun run;
  ASSERT_TRUE(run.start());
  Game& g = run.game();
  EXPECT_TRUE(g.audio().paused()) << "the gate keeps every sound paused";
  run.open_list();
  if (c.below) {
    run.tap_row_below();
  } else {
    run.tap_row_above();
  }
  ASSERT_NE(run.list(), nullptr);
  // 15 * 80 = 1200 or 13 * 80 = 1040, one row to either side of the opening offset 1120.
  EXPECT_EQ(run.list()->offset, (c.below ? 15 : 13) * 80) << "the tapped row came to the centre";
  EXPECT_EQ(run.list()->row_text(static_cast<int>(run.list()->age)), std::to_string(kYear - c.age));
  run.tap_ok();
  run.s.step(2);
  EXPECT_EQ(run.list(), nullptr);
  EXPECT_FALSE(run.window()->start);
  EXPECT_EQ(run.window()->age, c.age);
  // Choosing a year is not enough to bring the sound back; it stays paused until the confirmation
  // has led to the menu.
  EXPECT_TRUE(g.audio().paused());

  run.tap_confirm();
  ASSERT_TRUE(run.s.step_until_room("rm_menu", 10));
  EXPECT_FALSE(g.audio().paused());
  // Comparing the whole vector also proves that the age was handed over exactly once, as a single
  // number in the argument list.
  EXPECT_EQ(run.ad_calls("set_age"), std::vector<nlohmann::json>{nlohmann::json::array({c.age})});
  // The order matters: the request is reported when the gate appears, then the age, then whether
  // it counts as adult. The numbers travel as text.
  EXPECT_EQ(run.ads_events(), (std::vector<std::string>{
                                  R"({"age_gate":"age_request"})",
                                  R"({"age_gate":{"age_input":")" + std::to_string(c.age) + "\"}}",
                                  R"({"age_gate":{"adult":")" + std::string(c.adult) + "\"}}"}));
  EXPECT_FALSE(g.exists<age_input_window>());
  EXPECT_FALSE(g.exists<age_input_confirm>());
  EXPECT_FALSE(g.exists<age_input_link>());
  EXPECT_TRUE(g.exists<age_input_controller>()) << "the controller lives on";
}

// The cases stand on both sides of the adult limit, 13 and 14. Their names become part of the test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AgeGatePick,
                         ::testing::Values(PickCase{"FourteenYearsBackIsAnAdult", true, 14, "true"},
                                           PickCase{"ThirteenYearsBackIsNot", false, 13, "false"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once a year has been chosen the placeholder is gone, so row and years back are the same number.
// The two taps go from row 14 to 16, which is 15 years back, and the list reopens on row 15.
TEST(AgeGateList, ReopeningStartsAtTheChosenYearWithoutThePlaceholder) {
  GateRun run;
  ASSERT_TRUE(run.start());
  run.open_list();
  run.tap_row_below();
  run.tap_row_below();  // 15 years back
  run.tap_ok();
  run.s.step(2);
  ASSERT_EQ(run.window()->age, 15);
  run.open_list();
  age_input_list* l = run.list();
  ASSERT_NE(l, nullptr);
  EXPECT_FALSE(l->first_choose);
  EXPECT_EQ(l->total_years, 120);
  EXPECT_EQ(l->age, 15);
  EXPECT_EQ(l->row_text(15), std::to_string(kYear - 15));
  for (int r = 0; r <= 120; ++r) EXPECT_EQ(l->row_text(r), std::to_string(kYear - r));
  run.tap_row_above();
  // The tap above led to row 14, which is taken as 14. Taking one off here, as after a first
  // opening, would give 13.
  run.tap_ok();  // no placeholder to skip now: the row is the age
  run.s.step(2);
  EXPECT_EQ(run.window()->age, 14);
}

// Moving the finger up raises the offset, towards earlier years. While the list glides no row
// counts as chosen, so OK must be ignored until it rests.
TEST(AgeGateList, AFlickComesToRestOnARowAndOkWaitsForIt) {
  GateRun run;
  ASSERT_TRUE(run.start());
  run.open_list();
  Input& in = run.game().input();
  // A quick upward flick: 30 pixels a frame.
  double y = kCy + 60;
  // Each touch event is followed by a step, so the game sees one movement per frame and can work
  // out a speed from them. Queuing them all at once would not give 30 pixels a frame.
  in.queue_touch(0, Input::Phase::Down, kCx, y);
  run.s.step();
  for (int i = 0; i < 4; ++i) {
    y -= 30;
    in.queue_touch(0, Input::Phase::Move, kCx, y);
    run.s.step();
  }
  in.queue_touch(0, Input::Phase::Up, kCx, y);
  run.s.step();
  age_input_list* l = run.list();
  ASSERT_NE(l, nullptr);
  // Has to hold before OK is tapped, as otherwise the next check would not be testing a moving
  // list.
  ASSERT_GT(l->speed, 0) << "it glides on";
  EXPECT_FALSE(l->can_take());
  run.tap_ok();  // while it glides
  ASSERT_EQ(run.list(), l) << "OK waits for the list to rest";
  run.settle();
  // Offsets are whole pixels, which doubles hold exactly, so comparing the remainder with zero
  // needs no tolerance.
  EXPECT_EQ(std::fmod(l->offset, 80), 0) << l->offset;
  EXPECT_GT(l->age, 16) << "a flick moves several rows";
  const double rested = l->age;
  run.tap_ok();
  run.s.step(2);
  EXPECT_EQ(run.list(), nullptr);
  EXPECT_EQ(run.window()->age, rested - 1) << "past the placeholder, a row is one year more";
}

// The first Cancel comes straight after the tap that opened the list and must be ignored, so the
// touch that opens the list cannot also close it. The second comes after a row was moved, so there
// is a choice to throw away.
TEST(AgeGateList, CancelChangesNothingAndTheButtonsAreDeafAtFirst) {
  GateRun run;
  ASSERT_TRUE(run.start());
  run.s.tap(kCx, kCy);
  ASSERT_NE(run.list(), nullptr);
  run.tap_cancel();  // within the buttons' first 5 frames
  EXPECT_NE(run.list(), nullptr);
  run.s.step(4);
  run.tap_row_below();
  run.tap_cancel();
  run.s.step(2);
  EXPECT_EQ(run.list(), nullptr);
  // Still set, so the window behaves as if no year had been picked, and the next opening would be
  // a first one.
  EXPECT_TRUE(run.window()->start);
  EXPECT_FALSE(run.game().exists<age_input_btn>());
}

// The gate cannot be left without an age: the back key neither changes the room nor opens a
// dialog, and confirming without a year leads to the list instead of the menu.
TEST(AgeGateWindow, ConfirmWithoutAYearOpensTheListAndTheBackKeyDoesNothing) {
  GateRun run;
  ASSERT_TRUE(run.start());
  Game& g = run.game();
  g.input().queue_key(Key::Back, true);
  run.s.step(20);
  g.input().queue_key(Key::Back, false);
  EXPECT_EQ(run.s.room(), "rm_age_input");
  EXPECT_FALSE(g.exists<dlg>());
  run.tap_confirm();
  ASSERT_NE(run.list(), nullptr);
  EXPECT_TRUE(run.list()->first_choose);
  EXPECT_EQ(run.s.room(), "rm_age_input");
  EXPECT_TRUE(run.ad_calls("set_age").empty());
  for (const auto& sound : run.s.trace_of("sound"))
    EXPECT_NE(sound["asset"], "fx_button") << "the confirm button presses silently";
}

// The desktop build shares the Android address; iOS has its own. Each platform gets its own
// scenario, so the traces do not mix.
TEST(AgeGateWindow, ThePolicyLinkReportsAndOpensThePlatformsAddress) {
  for (PlatformType p : {PlatformType::Desktop, PlatformType::Ios}) {
    GateRun run;
    ASSERT_TRUE(run.start(false, p));
    const age_input_link* link = run.game().first<age_input_link>();
    ASSERT_NE(link, nullptr);
    const auto box = link->bbox();
    ASSERT_TRUE(box.has_value());
    // Measured from the left edge of the view, which need not be at 0. The tolerance of 3 pixels
    // leaves room for the text's own margins.
    EXPECT_NEAR(box->left, run.game().g.view_x + 20, 3) << "its left edge is 20 in";
    run.s.tap(link->x, link->y);
    run.s.step();
    std::vector<std::string> urls;
    for (const auto& u : run.s.trace_of("url")) urls.push_back(u["url"]);
    EXPECT_EQ(urls,
              std::vector<std::string>{p == PlatformType::Ios
                                           ? "https://huepals.example/privacy?platform=ios"
                                           : "https://huepals.example/privacy?platform=android"});
    // The request event was sent when the gate opened, so the link's event has to be the last one.
    EXPECT_EQ(run.ads_events().back(), R"({"age_gate":"policy_link"})");
  }
}

// The value 2 marks a gate already shown in this run. A second request and a new visit to the menu
// must leave it there, since the menu is where the gate would come up again.
TEST(AgeGateFlow, IsShownOncePerRunBeforeTheMenuEvenWhenAskedAgain) {
  GateRun run;
  ASSERT_TRUE(run.start());
  Game& g = run.game();
  EXPECT_EQ(g.g.show_age_window, 2);
  run.open_list();
  run.tap_row_below();
  run.tap_ok();
  run.s.step(2);
  run.tap_confirm();
  ASSERT_TRUE(run.s.step_until_room("rm_menu", 10));
  g.post({{"id", kAdServiceId}, {"type", "cmp"}, {"action", "age_gate"}});
  run.s.step();
  // The menu is left and entered again so that its start runs once more after the second request.
  room_goto_ext(g, rm_parental, kCut, true);
  ASSERT_TRUE(run.s.step_until_room("rm_parental"));
  room_goto_ext(g, rm_menu, kCut, true);
  ASSERT_TRUE(run.s.step_until_room("rm_menu"));
  run.s.step(30);
  EXPECT_EQ(run.s.room(), "rm_menu");
  EXPECT_EQ(g.g.show_age_window, 2);
  int gates = 0;
  for (const auto& r : run.s.rooms_started()) gates += r == "rm_age_input";
  EXPECT_EQ(gates, 1);

  // The next run starts with nothing asked.
  ASSERT_TRUE(run.s.launch_on("rm_menu"));
  // Read through run.game() again, because the reference taken above belongs to the run that has
  // ended.
  EXPECT_EQ(run.game().g.show_age_window, 0);
}

TEST(AgeGateConsent, IsReportedOncePerInstallationAndAgainAfterADamagedFile) {
  GateRun run;
  ASSERT_TRUE(run.start(true));
  // Reads the trace anew at each call, so it counts the reports of the current run up to that
  // moment.
  const auto consent_events = [&] {
    int n = 0;
    for (const auto& e : run.ads_events()) n += e == R"({"consent":"0"})";
    return n;
  };
  EXPECT_EQ(consent_events(), 1);
  const auto read_file = [&] {
    std::ifstream in(run.s.save_dir() / "consent_info");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(read_file(), "[consent]\ninit=1\n");
  // Later in this run, and in a later run: nothing more.
  run.game().post({{"id", kAdServiceId}, {"type", "cmp"}, {"action", "consent_get"}});
  run.s.step(2);
  EXPECT_EQ(consent_events(), 1);
  ASSERT_TRUE(run.launch(true));
  EXPECT_EQ(consent_events(), 0) << "a new trace: nothing sent in the second run";
  // The saved file is enough to decide, so the ad service is not even asked for its consent state.
  EXPECT_EQ(run.ad_calls("read_consent").size(), 0u);

  // A damaged file counts as not reported: once more, and the file is whole again.
  run.s.write_file("consent_info", "[consent\ninit=1\n\x01");
  ASSERT_TRUE(run.launch(true));
  EXPECT_EQ(consent_events(), 1);
  EXPECT_EQ(read_file(), "[consent]\ninit=1\n");
  ASSERT_TRUE(run.launch(true));
  EXPECT_EQ(consent_events(), 0);
}

// The order of sending and recording is what counts here. If the file were written although the
// report was dropped, later runs would stay silent and the report would be lost for good.
TEST(AgeGateConsent, AReportTheAllowedListDropsIsMadeInALaterRun) {
  GateRun run;
  // Kept beside the save folder, not in it, so it does not mix with what the game saves.
  run.remote = run.s.save_dir().parent_path() / "remote.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game is launched.
  std::ofstream(run.remote) << R"({"enable_metrica":["other","funnel"]})";
  ASSERT_TRUE(run.start(true));
  run.s.step(10);
  EXPECT_TRUE(run.ads_events().empty());
  EXPECT_FALSE(std::filesystem::exists(run.s.save_dir() / "consent_info"))
      << "a dropped report is not recorded as made";
  std::ofstream(run.remote) << R"({"enable_metrica":["ads_counter"]})";
  ASSERT_TRUE(run.launch(true));
  run.s.step(10);
  int reports = 0;
  for (const auto& e : run.ads_events()) reports += e == R"({"consent":"0"})";
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(std::filesystem::exists(run.s.save_dir() / "consent_info"));
}

TEST(AgeGateConsent, OtherNotificationsAreIgnored) {
  GateRun run;
  // Started without the consent request, so a report could come only from the notifications posted
  // below.
  ASSERT_TRUE(run.start());
  Game& g = run.game();
  // Each one breaks a single condition: a foreign sender, another type, an action that is not
  // text, and two values that are not objects. None may throw or start a report.
  for (const nlohmann::json& n :
       {nlohmann::json{{"id", "other"}, {"type", "cmp"}, {"action", "consent_get"}},
        nlohmann::json{{"id", kAdServiceId}, {"type", "inter"}, {"action", "consent_get"}},
        nlohmann::json{{"id", kAdServiceId}, {"type", "cmp"}, {"action", 7}},
        nlohmann::json::array({1, 2}), nlohmann::json("cmp")})
    g.post(n);
  run.s.step(2);
  EXPECT_TRUE(run.ad_calls("read_consent").empty());
  EXPECT_FALSE(std::filesystem::exists(run.s.save_dir() / "consent_info"));
}

}  // namespace
}  // namespace hp::test
