/*
 * Plays the language screen from launch to menu and checks it from two sides: the live objects
 * (the grid of btn_lang, lang_control and the dialog buttons) and the traces a run leaves behind,
 * such as analytics, dialogs, toasts and sounds. A test launches a Scenario, steps until the room
 * it needs is reached, lets some frames pass, then taps and looks again. Files saved by one launch
 * are still there for the next launch of the same Scenario, and several tests use that to tell a
 * first run from a later one. Packs come from the default source or from an OwnSource the test
 * fills itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/voice.h"
#include "language/btn_lang.h"
#include "language/btn_loc_back.h"
#include "language/get_lang.h"
#include "language/lang_control.h"
#include "tests/support/scenario.h"
#include "tests/support/test_packs.h"
#include "ui/dialog_table.h"
#include "ui/dlg.h"
#include "ui/dlg_btn.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kOther = "other";

// The payloads of the "other" analytics events, in order.
std::vector<std::string> other_events(const Scenario& s) {
  std::vector<std::string> out;
  for (const json& a : s.trace_of("analytics"))
    if (a["name"] == kOther && a["payload"].is_string()) out.push_back(a["payload"]);
  return out;
}

// Compares dumped text, so the whole payload must match and not just a part of it. The JSON
// library keeps object keys sorted, so the order in which a payload is written down does not
// matter.
bool has_event(const Scenario& s, const json& payload) {
  const auto all = other_events(s);
  return std::find(all.begin(), all.end(), payload.dump()) != all.end();
}

// Lists the dialogs in the order the trace holds them, including ones closed since. The trace
// starts afresh with each launch: the offline test expects a single "start_lang" after its second
// one.
std::vector<std::string> dialogs(const Scenario& s) {
  std::vector<std::string> out;
  for (const json& d : s.trace_of("dialog")) out.push_back(d["name"]);
  return out;
}

std::vector<btn_lang*> buttons(Scenario& s) {
  return s.game().all<btn_lang>();
}

// Gives null when the grid has no such entry, for instance while a download bar has replaced it,
// so a test that is not sure of the entry should check before tapping.
btn_lang* button(Scenario& s, const std::string& code) {
  for (btn_lang* b : buttons(s))
    if (b->locale == code) return b;
  return nullptr;
}

// The codes come in the order all() yields the buttons, which the tests treat as the order on the
// screen, index 0 being the top left.
std::vector<std::string> grid(Scenario& s) {
  std::vector<std::string> out;
  for (btn_lang* b : buttons(s)) out.push_back(b->locale);
  return out;
}

dlg_btn* dialog_button(Scenario& s, DialogAction a) {
  for (dlg_btn* b : s.game().all<dlg_btn>())
    if (b->use == a) return b;
  return nullptr;
}

// Null once the language screen is gone, so a loop that steps the game has to ask again after each
// step.
lang_control* control(Scenario& s) {
  return s.game().first<lang_control>();
}

// A first run (no language chosen yet) of a device speaking `lang`.
Options first_run(const Scenario& s, const std::string& lang, bool offline = false,
                  const json& config = json::object()) {
  Options o = s.options();
  o.device_language = lang;
  o.offline = offline;
  // An empty config leaves the one already in the scenario's options alone.
  if (!config.empty()) o.config = s.write_config(config);
  return o;
}

// Builds the nested payload, so "enter" becomes {"first_session":{"language_selection":"enter"}}.
json first_session(const std::string& what) {
  return {{"first_session", {{"language_selection", what}}}};
}

// The form with a code nests one level deeper: "language_success" and "de" give
// {"language_selection":{"language_success":"de"}} inside first_session.
json first_session(const std::string& what, const std::string& code) {
  return {{"first_session", {{"language_selection", {{what, code}}}}}};
}

TEST(LangScreen, AFirstRunDownloadsTheDevicesLanguageByItselfAndOpensTheMenuInIt) {
  Scenario s;
  ASSERT_TRUE(s.launch(first_run(s, "de")));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  lang_control* c = control(s);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->load);
  EXPECT_EQ(c->pending_loc, "de");
  EXPECT_TRUE(s.game().g.auto_lang);
  EXPECT_TRUE(buttons(s).empty()) << "the grid makes way for the bar";

  // Holds the distinct values of dl. A download that finished in one jump would leave only one or
  // two here and fail the check for five.
  std::set<double> seen;
  bool shot = false;
  // Ends when the room changes, the control disappears or the load stops. The control is fetched
  // again after step() because that very step may have left the room.
  while (s.room() == "rm_langSel" && control(s) && control(s)->load) {
    s.step();
    if (control(s)) seen.insert(control(s)->dl);
    // Past the halfway point the bar is visibly part full, and the flag keeps the picture to a
    // single one.
    if (!shot && control(s) && control(s)->dl > control(s)->dl_size / 2) {
      std::string error;
      EXPECT_TRUE(s.session().platform().save_screenshot(
          Scenario::output_dir() / "lang_download.png", error))
          << error;
      shot = true;
    }
  }
  EXPECT_GE(seen.size(), 5u) << "the bar fills over several frames";
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  EXPECT_EQ(s.game().g.current_mod, "de");
  EXPECT_EQ((*s.read_json("setting.json"))["lang"], "de");
  EXPECT_TRUE(has_event(s, first_session("enter")));
  EXPECT_TRUE(has_event(s, first_session("auto")));
  EXPECT_TRUE(has_event(s, first_session("language_success", "de")));
  EXPECT_TRUE(dialogs(s).empty());
  // The flags are read back from the saved file, since it is the file that lets a later start know
  // these events were already sent.
  const json metrica = *s.read_json("metrica.json");
  for (const char* flag : {"first_enter_lang", "first_auto", "first_success_lang"})
    EXPECT_EQ(metrica[flag], true) << flag;

  // The voice lines of the training game now come from the German pack.
  s.end();
  // A second launch with "de" as the stored language, using the pack the first launch put into the
  // save folder.
  ASSERT_TRUE(s.launch_on("rm_g0_training", {{"lang", "de"}}));
  s.step(200);
  std::vector<std::string> files;
  for (const json& line : s.trace_of("sound"))
    if (line["kind"] == "voice" && line.contains("file")) files.push_back(line["file"]);
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) EXPECT_TRUE(f.starts_with("packs/de/gc_")) << f;
}

TEST(LangScreen, OfflineTheFirstRunAsksAndItsRetryDownloadsOnceTheNetworkIsBack) {
  Scenario s;
  ASSERT_TRUE(s.launch(first_run(s, "de", true)));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(3);
  EXPECT_EQ(dialogs(s), std::vector<std::string>{"start_lang"});
  EXPECT_TRUE(has_event(s, first_session("no_inet_screen")));
  EXPECT_FALSE(control(s)->load);
  EXPECT_EQ(buttons(s).size(), 19u) << "the grid waits under the dialog";
  s.end();

  // Once in the life of the installation: the next start asks again, but reports nothing.
  ASSERT_TRUE(s.launch(first_run(s, "de", true)));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(3);
  EXPECT_EQ(dialogs(s), std::vector<std::string>{"start_lang"});
  // The report is missing because the first launch left its mark in the save folder, which end()
  // does not clear.
  EXPECT_FALSE(has_event(s, first_session("no_inet_screen")));

  dlg_btn* retry = dialog_button(s, DialogAction::retry_download);
  ASSERT_NE(retry, nullptr);
  // Still offline, so this retry gives a toast and starts no load.
  s.tap(retry->x, retry->y);
  s.step(10);
  EXPECT_EQ(s.trace_of("toast").size(), 1u);
  EXPECT_FALSE(control(s)->load);

  // Changes the network of the running game, with no new launch, as when a player switches it on
  // with the dialog open.
  s.game().device().set_network(true);
  // Looked up again because the pointer from before the tap may not have outlived the steps in
  // between.
  retry = dialog_button(s, DialogAction::retry_download);
  ASSERT_NE(retry, nullptr);
  s.tap(retry->x, retry->y);
  s.step(10);
  EXPECT_FALSE(s.game().exists<dlg>()) << "a retry that starts closes the dialog";
  EXPECT_TRUE(s.game().g.auto_lang);
  ASSERT_TRUE(s.step_until_room("rm_menu", 200));
  EXPECT_EQ(s.game().g.current_mod, "de");
  EXPECT_TRUE(has_event(s, first_session("auto")));
}

struct DeviceCase {
  const char* name;
  const char* lang;
  const char* room;       // where the first run ends up
  const char* first;      // the grid's first entry, on the language screen
  const char* suggested;  // the blinking one, or ""
};

// GoogleTest finds this overload by the argument's type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.name;
}

class LangScreenDevice : public testing::TestWithParam<DeviceCase> {};

// Two kinds of outcome share this body. A built-in language such as "ru" goes straight to the
// menu, while "ja" and "pt-BR" stay on the grid with nothing fetched: "pt-BR" puts "pt" first and
// blinking, and "ja", which has no entry, leaves "en" first and nothing blinking.
TEST_P(LangScreenDevice, TheFirstRunStartsFromTheDevicesLanguage) {
  const DeviceCase& c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch(first_run(s, c.lang)));
  ASSERT_TRUE(s.step_until_room(c.room, 80));
  s.step(20);
  EXPECT_TRUE(s.trace_of("dialog").empty());
  for (const json& d : s.trace_of("debug"))
    EXPECT_EQ(d["text"].get<std::string>().find("installed"), std::string::npos) << d;
  EXPECT_TRUE(has_event(s, first_session("enter"))) << "the screen counts as entered";
  if (std::string(c.room) != "rm_langSel") {
    EXPECT_EQ(s.game().g.current_mod, c.lang);
    // In the menu there is no grid left to look at, so the remaining checks belong to the language
    // screen alone.
    return;
  }
  EXPECT_FALSE(control(s)->load) << "nothing downloads";
  const auto order = grid(s);
  ASSERT_EQ(order.size(), 19u);
  EXPECT_EQ(order[0], c.first);
  EXPECT_EQ(buttons(s)[0]->x, 145);
  EXPECT_EQ(buttons(s)[0]->y, 170);
  for (btn_lang* b : buttons(s)) {
    EXPECT_EQ(b->blink, b->locale == c.suggested) << b->locale;
    EXPECT_FALSE(b->sel) << "nothing is chosen yet";
    // The mark stands on the entries whose pack would have to be fetched; "en" and "ru" come with
    // the game.
    EXPECT_EQ(b->download, b->locale != "en" && b->locale != "ru") << b->locale;
  }
  // "XX" is the value of current_mod as long as no language has been chosen, so suggesting one
  // must not set it.
  EXPECT_EQ(s.game().g.current_mod, "XX");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LangScreenDevice,
    testing::Values(DeviceCase{"Japanese", "ja", "rm_langSel", "en", ""},
                    DeviceCase{"PortugueseOfBrazil", "pt-BR", "rm_langSel", "pt", "pt"},
                    DeviceCase{"Russian", "ru", "rm_menu", "", ""},
                    DeviceCase{"English", "en", "rm_menu", "", ""}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// A source of its own in the scenario's folder, named by the product setting.
struct OwnSource {
  // The folder is placed beside the save folder and not inside it, so packs on offer cannot be
  // mistaken for packs already on the device.
  explicit OwnSource(const Scenario& s) : source(s.save_dir().parent_path() / "test-packs") {}
  // Points the game at this source and sets how many bytes arrive per frame. A smaller number
  // stretches a download over more frames.
  json config(double bytes_per_frame = 8192) const {
    return {{"packs_source", source.folder().string()}, {"packs_bytes_per_frame", bytes_per_frame}};
  }
  TestPackSource source;
};

TEST(LangScreen, TwelveEntriesStandInColumnsOfFiveFiveAndTwo) {
  Scenario s;
  OwnSource own(s);
  std::vector<TestPack> packs;
  for (const char* code : {"ar", "de", "es", "fa", "fr", "hi", "id", "it", "nl", "pl", "pt"})
    packs.push_back(TestPack{code, 1, {{"gc_red.ogg", english_line("gc_red")}}});
  // Eleven packs and the built-in English make the twelve entries. The source has to be written
  // before the launch that reads it.
  own.source.write(packs);
  ASSERT_TRUE(s.launch(first_run(s, "ja", false, own.config())));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(20);
  // Counts buttons by their x. Columns stand 245 apart (145, 390, 635), and the sixth button,
  // index 5, opens the second column back at y 170.
  std::map<double, int> per_column;
  for (btn_lang* b : buttons(s)) per_column[b->x]++;
  EXPECT_EQ(per_column, (std::map<double, int>{{145, 5}, {390, 5}, {635, 2}}));
  btn_lang* sixth = buttons(s)[5];
  EXPECT_EQ(sixth->x, 390);
  EXPECT_EQ(sixth->y, 170);
  EXPECT_EQ(grid(s).front(), "en");
  EXPECT_EQ(button(s, "ru"), nullptr) << "Russian has a button only when a pack is listed";
}

TEST(LangScreen, AChosenPackShowsTheCheckAndNoPackOnTheDeviceShowsTheDownloadMark) {
  Scenario s;
  OwnSource own(s);
  own.source.write({TestPack{"de", 1, {{"gc_red.ogg", english_line("gc_red")}}},
                    TestPack{"fr", 1, {{"gc_red.ogg", english_line("gc_red")}}}});
  // A stored language means this is not a first run, so the screen shows the grid and waits for a
  // tap.
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.config = s.write_config(own.config());
  o.launch = "rm_langSel";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(20);
  EXPECT_EQ(grid(s), (std::vector<std::string>{"en", "de", "fr"}));
  s.tap(button(s, "de")->x, button(s, "de")->y);
  ASSERT_TRUE(s.step_until_room("rm_menu", 200));
  EXPECT_EQ(s.game().g.current_mod, "de");
  EXPECT_TRUE(
      has_event(s, {{"first_session", {{"language_selection", {{"language_tap", "de"}}}}}}));
  EXPECT_TRUE(has_event(s, first_session("language_success", "de")));
  EXPECT_FALSE(has_event(s, first_session("auto"))) << "this one was tapped";

  s.end();
  // French is named as current although its pack was never fetched, while German is on the device
  // from the first half of the test.
  s.write_file("setting.json", R"({"lang":"fr","run":2})");
  o.launch = "rm_langSel";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(20);
  EXPECT_EQ(grid(s), (std::vector<std::string>{"fr", "de", "en"}))
      << "the current one first, then those on the device, then the rest";
  for (btn_lang* b : buttons(s)) {
    EXPECT_EQ(b->sel, b->locale == "fr") << b->locale;
    // Only "fr" lacks its files: "de" was downloaded above and "en" is built in. Being selected
    // and needing a download can therefore be true of one button at once.
    EXPECT_EQ(b->download, b->locale == "fr") << b->locale;
    EXPECT_FALSE(b->blink);
  }
}

TEST(LangScreen, OfflineAPackToFetchLooksGreyAndItsTapOnlySaysSo) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_langSel"));
  btn_lang* de = button(s, "de");
  ASSERT_NE(de, nullptr);
  EXPECT_TRUE(de->online);
  s.game().device().set_network(false);
  // Long enough to take in the next of those checks; right after the switch the buttons may still
  // hold the old answer.
  s.step(160);
  EXPECT_FALSE(de->online) << "the network is checked again every 5 seconds";
  // Even built-in English turns offline here: the flag tells the state of the network, not whether
  // the entry can be used.
  EXPECT_FALSE(button(s, "en")->online);
  std::string error;
  EXPECT_TRUE(
      s.session().platform().save_screenshot(Scenario::output_dir() / "lang_offline.png", error))
      << error;
  // The count is taken just before the tap, so events sent earlier in the run do not disturb the
  // comparison.
  const size_t events = other_events(s).size();
  s.tap(de->x, de->y);
  s.step(15);
  EXPECT_EQ(dialogs(s), std::vector<std::string>{"no_inet"});
  EXPECT_EQ(other_events(s).size(), events) << "no tap is reported";
  EXPECT_FALSE(control(s)->load);
}

TEST(LangScreen, ADamagedDownloadBringsTheGridBackWithTheRightDialog) {
  Scenario s;
  OwnSource own(s);
  own.source.write({TestPack{"de", 1, {{"gc_red.ogg", english_line("gc_red")}}},
                    TestPack{"fr", 1, {{"gc_red.ogg", english_line("gc_red")}}}});
  // This must follow write(), which declares the pack with the content of gc_red. Replacing the
  // file afterwards leaves the declaration and the bytes in disagreement.
  own.source.write_file("de", "gc_red.ogg", english_line("gc_blue"));  // not what was declared

  // First run: the device's language fails, so the first-run dialog comes, with the toast.
  ASSERT_TRUE(s.launch(first_run(s, "de", false, own.config())));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(60);
  EXPECT_FALSE(control(s)->load);
  // The device's language leads the grid even though its pack has just failed.
  EXPECT_EQ(grid(s), (std::vector<std::string>{"de", "en", "fr"}));
  EXPECT_EQ(dialogs(s), std::vector<std::string>{"start_lang"});
  ASSERT_EQ(s.trace_of("toast").size(), 1u);
  EXPECT_EQ(s.trace_of("toast")[0]["text"], "Check your network connection");
  EXPECT_EQ(s.game().g.current_mod, "XX");

  // With a language chosen: the no-network dialog, and the grid still works.
  dlg_btn* another = dialog_button(s, DialogAction::another_lang);
  ASSERT_NE(another, nullptr);
  s.tap(another->x, another->y);
  s.step(10);
  ASSERT_FALSE(s.game().exists<dlg>());
  // Choosing built-in English stores a language, which is what makes the next launch an ordinary
  // visit in spite of first_run's options.
  s.tap(button(s, "en")->x, button(s, "en")->y);
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  s.end();
  Options o = first_run(s, "de", false, own.config());
  o.launch = "rm_langSel";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(20);
  s.tap(button(s, "de")->x, button(s, "de")->y);
  s.step(60);
  // The same damaged pack as before, but with a language already chosen the dialog is "no_inet"
  // and not "start_lang".
  EXPECT_EQ(dialogs(s), std::vector<std::string>{"no_inet"});
  EXPECT_EQ(grid(s).size(), 3u);
  dlg_btn* ok = dialog_button(s, DialogAction::dlg_ok);
  ASSERT_NE(ok, nullptr);
  s.tap(ok->x, ok->y);
  s.step(10);
  // One failed download must not block the next, so the undamaged pack is fetched in the same
  // visit.
  s.tap(button(s, "fr")->x, button(s, "fr")->y);
  ASSERT_TRUE(s.step_until_room("rm_menu", 200));
  EXPECT_EQ(s.game().g.current_mod, "fr");
}

TEST(LangScreen, TheNetworkGoingAwayDuringTheFirstRunsDownloadBringsTheGridAndTheDialog) {
  Scenario s;
  ASSERT_TRUE(s.launch(first_run(s, "de")));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  // A few frames put the download under way but do not finish it; the check on load below guards
  // that assumption.
  s.step(5);
  ASSERT_TRUE(control(s)->load);
  s.game().device().set_network(false);
  s.step(5);
  EXPECT_FALSE(control(s)->load);
  EXPECT_EQ(control(s)->dl, 0);
  EXPECT_EQ(buttons(s).size(), 19u);
  EXPECT_EQ(dialogs(s), std::vector<std::string>{"start_lang"});
  EXPECT_EQ(s.trace_of("toast").size(), 1u);
  EXPECT_EQ(s.game().g.current_mod, "XX");
  // What had arrived before the cut must not stay behind as a half-filled pack folder.
  EXPECT_FALSE(fs::exists(s.save_dir() / "packs" / "de"));
}

TEST(LangScreen, TheBackButtonCancelsADownloadButOnAFirstRunDoesNothing) {
  Scenario s;
  ASSERT_TRUE(s.launch(first_run(s, "ja")));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60));
  s.step(20);
  btn_loc_back* back = s.game().first<btn_loc_back>();
  ASSERT_NE(back, nullptr);
  // Both ways back are tried, the key's hook called directly and a tap on the button. With no
  // language chosen there is nothing to go back to, so the room stays.
  back->on_back_key();
  s.tap(back->x, back->y);
  s.step(30);
  EXPECT_EQ(s.room(), "rm_langSel");

  s.end();
  ASSERT_TRUE(s.launch_on("rm_langSel"));
  s.tap(button(s, "de")->x, button(s, "de")->y);
  s.step(10);  // the press's dip, then the click
  ASSERT_TRUE(control(s)->load);
  s.game().first<btn_loc_back>()->on_back_key();
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  // The language in use before the cancelled download is kept.
  EXPECT_EQ(s.game().g.current_mod, "en");
  EXPECT_NE(s.game().packs->check("de"), R"({"r":"ready"})") << "the download was cancelled";
  EXPECT_FALSE(fs::exists(s.save_dir() / "packs" / "de"));
}

// Russian is built in with every line, colours and instructions alike (a pack without a line
// playing it in English is the sound tests' case).
TEST(LangScreen, RussianSpeaksEveryLineFromItsBuiltInPack) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu", {{"lang", "ru"}}));
  // The line is asked for by its English name. The "en_" is dropped and the current language picks
  // the folder, so "en_gc_red" plays voice/ru/gc_red.ogg.
  ASSERT_NE(sndPlay(s.game(), "en_gc_red"), nullptr);
  ASSERT_NE(sndPlay(s.game(), "en_g1_put_in_truck"), nullptr);
  s.step();
  std::vector<json> voices;
  for (const json& line : s.trace_of("sound"))
    if (line["kind"] == "voice") voices.push_back(line);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0]["file"], "voice/ru/gc_red.ogg");
  EXPECT_EQ(voices[1]["file"], "voice/ru/g1_put_in_truck.ogg");
}

// What follows "-", "_" or "." is cut off and case is evened out, and the older spellings "in" and
// "ua" turn into "id" and "uk". "ja" comes through although the grid has no entry for it, and an
// empty string stays empty.
TEST(GetLang, DeviceSpellingsComeOutAsTheTablesCodes) {
  const std::map<std::string, std::string> cases = {
      {"de", "de"}, {"de-DE", "de"}, {"pt_BR", "pt"}, {"ZH", "zh"},       {"zh-Hans-CN", "zh"},
      {"in", "id"}, {"ua", "uk"},    {"ja", "ja"},    {"en.UTF-8", "en"}, {"", ""}};
  for (const auto& [device, code] : cases) EXPECT_EQ(get_lang(device), code) << device;
}

}  // namespace
}  // namespace hp::test
