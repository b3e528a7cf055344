// A bot plays the drink-the-colours game through the control protocol, seeing the game only in
// the state answer: it serves every shape that asks the glass of the colour it asked for, over
// three sets, and every fourth time first gives it a glass of another colour. Every colour asked
// is that of a glass still standing and never the colour asked just before in the set, the same
// shape is never asked twice in a row while others remain, a right glass is drunk and the shape
// runs off in its colour, and a wrong one is refused and the shape walks home colourless.
#include <map>
#include <optional>

#include "tests/support/control_player.h"

namespace hp::test {
namespace {

using nlohmann::json;

constexpr int kPatience = 900;  // frames to wait for something before the bot gives up
constexpr int kSets = 3;
constexpr int kShapesPerSet = 6;

std::optional<json> by_id(const json& st, const json& id) {
  for (const json& e : st["entities"])
    if (e["id"] == id) return e;
  return std::nullopt;
}

// The shape asking now, once it stands in the middle and the glasses can be taken.
std::optional<json> asking(const json& st) {
  for (const json& j : ControlPlayer::of_type(st, "g4_juice"))
    if (j["fields"]["busy"] == true) return std::nullopt;
  for (const json& s : ControlPlayer::of_type(st, "g4_shape")) {
    const json& f = s["fields"];
    if (f["target"] == true && f["moveIn"] == false && s["animation"] == "Idle1") return s;
  }
  return std::nullopt;
}

std::optional<json> glass(const json& st, int color, bool of_that_colour) {
  for (const json& j : ControlPlayer::of_type(st, "g4_juice"))
    if ((j["fields"]["color"] == color) == of_that_colour && j["fields"]["stand"] == true) return j;
  return std::nullopt;
}

// Steps until a shape asks; `st` is the state it was seen in. Every shape seen waiting at home
// is remembered there.
std::optional<json> wait_for_asking(ControlPlayer& bot, json& st,
                                    std::map<int64_t, std::pair<double, double>>& homes) {
  for (int i = 0; i < kPatience; ++i) {
    bot.step(3);
    st = bot.state();
    for (const json& sh : ControlPlayer::of_type(st, "g4_shape"))
      if (!homes.count(sh["id"]) && sh["fields"]["moveIn"] == false &&
          sh["fields"]["target"] == false)
        homes[sh["id"]] = {sh["x"].get<double>(), sh["y"].get<double>()};
    if (auto t = asking(st)) return t;
  }
  return std::nullopt;
}

// Gives the asking shape `t` the glass of its colour.
void serve(ControlPlayer& bot, const json& st, const json& t) {
  const json right = *glass(st, t["fields"]["color"].get<int>(), true);
  bot.drag(right["x"].get<double>(), right["y"].get<double>(), t["x"].get<double>(),
           t["y"].get<double>(), 8);
}

TEST(DrinkColorsBot, ServesEveryShapeItsJuiceOverThreeSetsAndSeesEveryWrongGlassRefused) {
  Scenario s;
  Options o = s.options();
  o.config = s.write_config({{"ads_test_inter_fills", false}});
  ASSERT_TRUE(s.launch_on("rm_g4_drinkColors", {}, o));
  ControlPlayer bot(s);
  std::map<int64_t, std::pair<double, double>> homes;  // where each shape was first seen
  int asks = 0, refusals = 0;
  for (int set = 0; set < kSets; ++set) {
    SCOPED_TRACE("set " + std::to_string(set + 1));
    int prev_color = -1;
    int64_t prev_shape = -1;
    for (int served = 0; served < kShapesPerSet;) {
      json st;
      const std::optional<json> t = wait_for_asking(bot, st, homes);
      ASSERT_TRUE(t.has_value()) << "a shape came to ask";
      ++asks;
      const int color = (*t)["fields"]["color"].get<int>();
      const int64_t id = (*t)["id"].get<int64_t>();
      ASSERT_TRUE(glass(st, color, true).has_value()) << "the colour of a glass still standing";
      EXPECT_NE(color, prev_color) << "never the colour asked just before";
      if (ControlPlayer::of_type(st, "g4_shape").size() > 1) {
        EXPECT_NE(id, prev_shape) << "never the same shape twice while others remain";
      }
      prev_color = color;
      prev_shape = id;
      const double tx = (*t)["x"].get<double>(), ty = (*t)["y"].get<double>();

      if (asks % 4 == 0) {
        const json wrong = *glass(st, color, false);
        bot.drag(wrong["x"].get<double>(), wrong["y"].get<double>(), tx, ty, 8);
        EXPECT_EQ(by_id(bot.state(), (*t)["id"]).value()["animation"], "No2") << "it refuses";
        std::optional<json> back;
        for (int i = 0; i < kPatience; ++i) {
          bot.step(3);
          back = by_id(bot.state(), (*t)["id"]);
          ASSERT_TRUE(back.has_value());
          if ((*back)["fields"]["moveOut"] == false && (*back)["animation"] == "Idle1") break;
        }
        const auto home = homes.at(id);
        EXPECT_DOUBLE_EQ((*back)["x"].get<double>(), home.first) << "back at its place";
        EXPECT_DOUBLE_EQ((*back)["y"].get<double>(), home.second);
        EXPECT_EQ((*back)["fields"]["body"], json::array({214.0 / 255, 214.0 / 255, 214.0 / 255}))
            << "colourless again";
        ++refusals;
        continue;
      }

      if (asks == 1)
        bot.screenshot((Scenario::output_dir() / "drink_colors_bot_asking.png").string());
      const json right = *glass(st, color, true);
      serve(bot, st, *t);
      bool drank = false;
      for (int i = 0; i < kPatience; ++i) {
        bot.step(3);
        const auto now = by_id(bot.state(), (*t)["id"]);
        if (!now) break;
        if (asks == 1 && !drank && (*now)["animation"] == "Drink1")
          bot.screenshot((Scenario::output_dir() / "drink_colors_bot_drinking.png").string());
        drank |= (*now)["fields"]["coloured"] == true;
      }
      EXPECT_TRUE(drank) << "it took on the colour";
      EXPECT_FALSE(by_id(bot.state(), (*t)["id"]).has_value()) << "and ran off";
      EXPECT_FALSE(by_id(bot.state(), right["id"]).has_value()) << "the glass was drunk";
      ++served;
    }
  }
  EXPECT_GE(refusals, 4);
  const auto rooms = s.rooms_started();
  EXPECT_EQ(rooms.back(), "rm_g4_drinkColors") << "outside the learning sequence it goes on";
}

TEST(DrinkColorsBot, WithTheTestAdsTheThirdSetBringsAnInterstitialOverTheFourthSetsSetUp) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g4_drinkColors"));
  ControlPlayer bot(s);
  std::map<int64_t, std::pair<double, double>> homes;
  for (int n = 0; n < kSets * kShapesPerSet; ++n) {
    SCOPED_TRACE("shape " + std::to_string(n + 1));
    json st;
    const std::optional<json> t = wait_for_asking(bot, st, homes);
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(ControlPlayer::of_type(st, "win_end").empty()) << "none before the third set";
    serve(bot, st, *t);
  }
  // The last shape runs off; the fourth set is laid out under the level-complete screen.
  bool offered = false, shown = false;
  for (int i = 0; i < kPatience && !shown; ++i) {
    bot.step();
    const json st = bot.state();
    for (const json& w : ControlPlayer::of_type(st, "win_end"))
      offered |= w["fields"]["inter_only"] == true;
    for (const json& a : s.trace_of("ad")) shown |= a["call"] == "show_interstitial";
  }
  EXPECT_TRUE(offered);
  EXPECT_TRUE(shown);
  const json st = bot.state();
  EXPECT_EQ(ControlPlayer::of_type(st, "g4_shape").size(), 6u) << "the next set is there";
  EXPECT_EQ(ControlPlayer::of_type(st, "g4_juice").size(), 11u);
  EXPECT_EQ(st["room"], "rm_g4_drinkColors") << "the game goes on";
}

}  // namespace
}  // namespace hp::test
