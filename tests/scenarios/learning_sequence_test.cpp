// The whole learning sequence in one headless run, played by a bot that sees and touches the game
// only through the control protocol: from the main menu's training button through the training
// game's eleven colours, four trucks, three find-the-colour sets, three boxes and three drink
// sets, back to the menu. The run is marked as completed once ("game_complete" saved, one "End"
// event), and no interstitial comes anywhere in the sequence although the test ads fill and the
// 30 s spacing has long passed. A second learning run of the drink game, in the same run and in a
// new run on the same save folder, sends no second "End".
#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "tests/support/control_player.h"

namespace hp::test {
namespace {

using nlohmann::json;

double num(const json& v) {
  return v.get<double>();
}

// A point of `piece`'s box that no other entity of `type` covers.
std::optional<std::pair<double, double>> free_point(const json& st, const json& piece,
                                                    const std::string& type) {
  const json& b = piece["bbox"];
  if (b.is_null()) return std::nullopt;
  for (double fy : {0.5, 0.3, 0.7, 0.15, 0.85})
    for (double fx : {0.5, 0.3, 0.7, 0.15, 0.85}) {
      const double x = num(b[0]) + fx * (num(b[2]) - num(b[0]));
      const double y = num(b[1]) + fy * (num(b[3]) - num(b[1]));
      bool covered = false;
      for (const json& o : ControlPlayer::of_type(st, type)) {
        if (o["id"] == piece["id"] || o["bbox"].is_null()) continue;
        const json& ob = o["bbox"];
        if (x >= num(ob[0]) && x <= num(ob[2]) && y >= num(ob[1]) && y <= num(ob[3]))
          covered = true;
      }
      if (!covered) return std::make_pair(x, y);
    }
  return std::nullopt;
}

// The bot: on each screen of the sequence one move of a good player, or a short wait.
class SequenceBot {
 public:
  explicit SequenceBot(Scenario& s) : p_(s) {}

  ControlPlayer& player() { return p_; }
  int64_t frames() const { return frames_; }
  std::map<std::string, std::set<int64_t>> seen;  // ids of the pieces of each turn, by type

  // One move on whatever screen is up; returns the state it acted on.
  json act() {
    const json st = p_.state();
    const std::string room = st["room"];
    for (const char* type : {"g1_truck", "g2_shape", "g3_box", "g4_shape", "g0_btnNext"})
      for (const json& e : ControlPlayer::of_type(st, type))
        seen[type].insert(e["id"].get<int64_t>());
    bool moved = false;
    if (room == "rm_g0_training") moved = press_next(st);
    if (room == "rm_g1_fillTruck") moved = load_truck(st);
    if (room == "rm_g2_findColor") moved = find_colour(st);
    if (room == "rm_g3_fillBoxes") moved = fill_box(st);
    if (room == "rm_g4_drinkColors") moved = serve_juice(st);
    if (!moved) wait(3);
    return st;
  }
  void tap(double x, double y) {
    p_.touch("down", 0, x, y);
    wait(1);
    p_.touch("up", 0, x, y);
    wait(1);
  }
  void drag(double x, double y, double to_x, double to_y, int moves) {
    p_.drag(x, y, to_x, to_y, moves);
    frames_ += moves + 2;
  }
  void wait(int n) {
    p_.step(n);
    frames_ += n;
  }

 private:
  bool press_next(const json& st) {
    for (const json& b : ControlPlayer::of_type(st, "g0_btnNext"))
      if (num(b["alpha"]) >= 1 && b["id"] != last_next_) {
        last_next_ = b["id"];
        tap(num(b["x"]), num(b["y"]));
        return true;
      }
    return false;
  }
  bool load_truck(const json& st) {
    const auto trucks = ControlPlayer::of_type(st, "g1_truck");
    if (trucks.empty() || num(trucks[0]["alpha"]) < 1 || trucks[0]["fields"]["moveOut"] == true)
      return false;
    const json& t = trucks[0];
    for (const json& piece : ControlPlayer::of_type(st, "g1_shape")) {
      const json& f = piece["fields"];
      if (f["color"] != t["fields"]["color"] || f["p_placed"] == true || f["busy"] == true ||
          f["moveBack"] == true || f["md"] == true || f["hit"] == true || f["fade"] == true)
        continue;
      const auto at = free_point(st, piece, "g1_shape");
      if (!at) continue;
      drag(at->first, at->second, num(t["x"]) + 70, num(t["y"]) - 60, 8);
      return true;
    }
    return false;
  }
  bool find_colour(const json& st) {
    for (const json& c : ControlPlayer::of_type(st, "g2_shape")) {
      const json& f = c["fields"];
      if (f["target"] != true || f["hit"] == true || f["busy"] == true) continue;
      const auto at = free_point(st, c, "g2_shape");
      if (!at) continue;
      tap(at->first, at->second);
      return true;
    }
    return false;
  }
  bool fill_box(const json& st) {
    for (const json& shape : ControlPlayer::of_type(st, "g3_shape")) {
      const json& f = shape["fields"];
      const double y = num(shape["y"]);
      if (f["onTransp"] != true || f["busy"] == true || f["placed"] == true || y < 60 || y > 480)
        continue;
      for (const json& b : ControlPlayer::of_type(st, "g3_box")) {
        const json& bf = b["fields"];
        if (bf["color"] != f["color"] || num(bf["fill"]) >= 5 || bf["busy"] == true ||
            num(b["alpha"]) < 1)
          continue;
        drag(num(shape["x"]), y, num(b["x"]), num(b["y"]) - 60, 6);
        return true;
      }
    }
    return false;
  }
  bool serve_juice(const json& st) {
    const auto glasses = ControlPlayer::of_type(st, "g4_juice");
    if (std::any_of(glasses.begin(), glasses.end(),
                    [](const json& j) { return j["fields"]["busy"] == true; }))
      return false;
    for (const json& s : ControlPlayer::of_type(st, "g4_shape")) {
      const json& f = s["fields"];
      if (f["target"] != true || f["moveIn"] == true || s["animation"] != "Idle1") continue;
      for (const json& j : glasses)
        if (j["fields"]["color"] == f["color"]) {
          drag(num(j["x"]), num(j["y"]), num(s["x"]), num(s["y"]), 8);
          return true;
        }
    }
    return false;
  }

  ControlPlayer p_;
  int64_t frames_ = 0;
  json last_next_;
};

std::vector<std::string> screens_started(const Scenario& s) {
  std::vector<std::string> out;
  for (const std::string& r : s.rooms_started())
    if (r != "rm_free_res") out.push_back(r);
  return out;
}

int64_t count_end_events(const Scenario& s) {
  const auto events = s.trace_of("analytics");
  return std::count_if(events.begin(), events.end(),
                       [](const json& e) { return e["name"] == "End" && e["payload"].is_null(); });
}

// Plays until the menu is back after at least one game screen, or `limit` frames.
bool play_back_to_menu(SequenceBot& bot, Scenario& s, int64_t limit, bool& interstitial_ready,
                       bool& interstitial_shown) {
  bool left_menu = false;
  for (int64_t start = bot.frames(); bot.frames() - start < limit;) {
    const json st = bot.act();
    for (const json& m : ControlPlayer::of_type(st, "mediation"))
      if (m["fields"]["time_inter"] == true && m["fields"]["int_load"] == true)
        interstitial_ready = true;
    if (!ControlPlayer::of_type(st, "win_end").empty()) interstitial_shown = true;
    if (s.room() != "rm_menu" && s.room() != "rm_free_res") left_menu = true;
    if (left_menu && s.room() == "rm_menu" && s.game().pending_room() == kNoRoom) return true;
  }
  return false;
}

// Holds Shift (the development shortcut into the learning sequence) and presses the drink game's
// button on the menu.
void start_drink_game_in_learning(SequenceBot& bot, Scenario& s) {
  json st;
  for (int i = 0; i < 300; ++i) {
    st = bot.player().state();
    if (!ControlPlayer::of_type(st, "btnGame4").empty() && s.game().auto_present()) break;
    bot.wait(3);
  }
  const auto buttons = ControlPlayer::of_type(st, "btnGame4");
  ASSERT_FALSE(buttons.empty());
  bot.player().send("key shift down");
  bot.tap(num(buttons[0]["x"]), num(buttons[0]["y"]));
  bot.wait(12);
  bot.player().send("key shift up");
  ASSERT_TRUE(s.step_until_room("rm_g4_drinkColors", 200));
  EXPECT_TRUE(s.game().g.learn);
}

TEST(LearningSequence, TheTrainingButtonLeadsThroughAllFiveGamesBackToTheMenuMarkedCompleteOnce) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  SequenceBot bot(s);
  const auto wall_start = std::chrono::steady_clock::now();

  json st = bot.player().state();
  const auto training = ControlPlayer::of_type(st, "btnGame0");
  ASSERT_FALSE(training.empty());
  bot.tap(num(training[0]["x"]), num(training[0]["y"]));
  bool ready = false, shown = false;
  ASSERT_TRUE(play_back_to_menu(bot, s, 60000, ready, shown))
      << "stuck on " << s.room() << " after " << bot.frames() << " frames";
  const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start);
  std::cout << "[ learning sequence ] " << bot.frames() << " frames (" << bot.frames() / 30.0 / 60.0
            << " minutes of play) in " << wall.count() << " s headless\n";

  EXPECT_EQ(screens_started(s),
            (std::vector<std::string>{"rm_start", "rm_menu", "rm_g0_training", "rm_g1_fillTruck",
                                      "rm_g2_findColor", "rm_g3_fillBoxes", "rm_g4_drinkColors",
                                      "rm_menu"}));
  EXPECT_EQ(bot.seen["g0_btnNext"].size(), 11u) << "eleven colours";
  EXPECT_EQ(bot.seen["g1_truck"].size(), 4u) << "four trucks";
  EXPECT_EQ(bot.seen["g2_shape"].size(), 18u) << "three sets of six to find";
  EXPECT_GE(bot.seen["g3_box"].size(), 3u) << "three boxes at least came";
  EXPECT_EQ(bot.seen["g4_shape"].size(), 18u) << "three sets of six to serve";
  EXPECT_TRUE(ready) << "an interstitial was loaded and its spacing had passed";
  EXPECT_FALSE(shown) << "yet none came in the sequence";
  for (const json& a : s.trace_of("ad")) EXPECT_NE(a["call"], "show_interstitial");
  EXPECT_EQ(count_end_events(s), 1);
  EXPECT_EQ(s.read_json("setting.json").value()["game_complete"], 1);
  EXPECT_EQ(bot.player().state()["globals"]["game_complete"], 1);

  // A second learning run of the drink game in the same run sends no second "End".
  start_drink_game_in_learning(bot, s);
  ASSERT_TRUE(play_back_to_menu(bot, s, 20000, ready, shown));
  EXPECT_EQ(count_end_events(s), 1);

  // Nor does one in a new run on the same save folder.
  s.end();
  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(s.step_until_room("rm_menu", 400));
  SequenceBot again(s);
  EXPECT_EQ(again.player().state()["globals"]["game_complete"], 1) << "read back at start-up";
  start_drink_game_in_learning(again, s);
  ASSERT_TRUE(play_back_to_menu(again, s, 20000, ready, shown));
  EXPECT_EQ(count_end_events(s), 0);
  EXPECT_EQ(s.read_json("setting.json").value()["game_complete"], 1);
}

}  // namespace
}  // namespace hp::test
