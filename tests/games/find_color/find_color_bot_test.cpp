// A bot plays the find-the-colour game through the control protocol: it reads the characters
// and the controller from the state answer and taps, with touch point 0, the character whose
// colour is asked, each time, over six sets. Every set has six characters of six different
// colours, the colours are asked in the order they were drawn, each tap on the asked one sends
// it running off, and the praise line plays once per set, after the sixth question.
#include <algorithm>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/driver/control.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

using nlohmann::json;

constexpr int kPatience = 900;  // frames to wait for something before the bot gives up
constexpr int kSets = 6;

class ColorBot {
 public:
  explicit ColorBot(Scenario& s) : control_(s.session(), out_) {}

  json send(const std::string& line) {
    out_.str("");
    control_.execute(line);
    return json::parse(out_.str());
  }
  void step(int n = 1) { send("step " + std::to_string(n)); }
  json state() { return send("state"); }
  void touch(const std::string& phase, double x, double y) {
    const json a = send("touch " + phase + " 0 " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(a["ok"], true) << a.dump();
  }

  static std::vector<json> of_type(const json& st, const std::string& type) {
    std::vector<json> out;
    for (const auto& e : st["entities"])
      if (e["type"] == type) out.push_back(e);
    return out;
  }
  static json control(const json& st) { return of_type(st, "g2_control").at(0)["fields"]; }
  // The character asked for that can be tapped now, and a point of it no other one covers.
  static std::optional<std::pair<json, std::pair<double, double>>> tappable_target(const json& st) {
    const auto all = of_type(st, "g2_shape");
    for (const json& p : all) {
      const json& f = p["fields"];
      if (!f["target"] || f["hit"] || f["busy"] || p["bbox"].is_null()) continue;
      const auto& b = p["bbox"];
      const double x = (b[0].get<double>() + b[2].get<double>()) / 2;
      const double y = (b[1].get<double>() + b[3].get<double>()) / 2;
      for (const json& o : all) {
        if (o["id"] == p["id"] || o["bbox"].is_null()) continue;
        const auto& ob = o["bbox"];
        if (x >= ob[0] && x <= ob[2] && y >= ob[1] && y <= ob[3]) return std::nullopt;
      }
      return std::make_pair(p, std::make_pair(x, y));
    }
    return std::nullopt;
  }

 private:
  std::ostringstream out_;
  Control control_;
};

TEST(FindColorBot, TapsTheAskedColourEveryTimeOverSixSets) {
  Scenario s;
  // No interstitial ever loads here (their cadence has tests of its own), so nothing covers the
  // game between sets.
  Options o = s.options();
  o.config = s.write_config({{"ads_test_inter_fills", false}});
  ASSERT_TRUE(s.launch_on("rm_g2_findColor", {}, o));
  const std::vector<std::string>& names = s.game().g.color_name;
  ColorBot bot(s);
  std::set<int64_t> seen_ids;
  int64_t last_id = -1;  // the last one found

  for (int set = 0; set < kSets; ++set) {
    SCOPED_TRACE("set " + std::to_string(set + 1));
    // A new set: six characters none of which was in an earlier set.
    json st;
    std::vector<json> cast;
    for (int i = 0; i < kPatience; ++i) {
      st = bot.state();
      cast = ColorBot::of_type(st, "g2_shape");
      if (cast.size() == 6 && std::none_of(cast.begin(), cast.end(), [&](const json& p) {
            return seen_ids.count(p["id"].get<int64_t>());
          }))
        break;
      bot.step();
    }
    ASSERT_EQ(cast.size(), 6u);
    const size_t mark = s.sound_mark();
    const std::vector<int> drawn = ColorBot::control(st)["colors"].get<std::vector<int>>();
    std::set<int> colours;
    for (const json& p : cast) {
      seen_ids.insert(p["id"].get<int64_t>());
      colours.insert(p["fields"]["color"].get<int>());
      EXPECT_GE(p["fields"]["shape"], 0);
      EXPECT_LE(p["fields"]["shape"], 4);
    }
    EXPECT_EQ(colours.size(), 6u) << "six different colours";
    EXPECT_EQ(colours, std::set<int>(drawn.begin(), drawn.end())) << "the drawn ones";
    EXPECT_LE(*colours.rbegin(), 10);

    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE("question " + std::to_string(k + 1));
      std::optional<std::pair<json, std::pair<double, double>>> aim;
      for (int i = 0; i < kPatience && !aim; ++i) {
        st = bot.state();
        if (ColorBot::control(st)["col_ind"] == k) aim = ColorBot::tappable_target(st);
        if (!aim) bot.step();
      }
      ASSERT_TRUE(aim.has_value());
      const auto& [shape, at] = *aim;
      EXPECT_EQ(shape["fields"]["color"], drawn[static_cast<size_t>(k)]) << "asked in drawn order";
      bot.touch("down", at.first, at.second);
      bot.step();
      bot.touch("up", at.first, at.second);
      bot.step();
      bool hit = false;
      for (const json& p : ColorBot::of_type(bot.state(), "g2_shape"))
        if (p["id"] == shape["id"]) hit = p["fields"]["hit"].get<bool>();
      ASSERT_TRUE(hit) << "the tap sends the asked one running off";
      last_id = shape["id"].get<int64_t>();
    }
    // The sixth runs off, and the next set comes in the frame it has gone.
    const auto still_here = [&] {
      const auto all = ColorBot::of_type(bot.state(), "g2_shape");
      return std::any_of(all.begin(), all.end(), [&](const json& p) { return p["id"] == last_id; });
    };
    for (int i = 0; i < kPatience && still_here(); ++i) bot.step();
    ASSERT_FALSE(still_here());

    std::vector<std::string> asked;
    int praise = 0;
    for (const std::string& v : s.voice_lines_since(mark)) {
      if (v.rfind("en_g2_find_", 0) == 0) asked.push_back(v);
      if (v.rfind("en_gc_win_", 0) == 0) {
        ++praise;
        EXPECT_EQ(asked.size(), 6u) << "the praise comes after the sixth question";
      }
    }
    std::vector<std::string> expected;
    for (int c : drawn) expected.push_back("en_g2_find_" + names[static_cast<size_t>(c)]);
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(praise, 1) << "once per set";
  }
  EXPECT_EQ(s.room(), "rm_g2_findColor") << "outside the learning sequence the game goes on";
}

}  // namespace
}  // namespace hp::test
