// A bot plays the fill-the-truck game through the control protocol: it drags each truck's pieces
// into the truck. Every truck takes exactly five, one of each shape, drives off with a praise
// line, and the next comes in the next colour of the order; the eleven trucks of an order show
// the eleven colours and the twelfth begins a new order. With an interstitial ready, the fifth
// truck brings it over the sixth truck's set-up and the game goes on.
#include <algorithm>
#include <set>

#include "tests/games/fill_truck/truck_bot.h"

namespace hp::test {
namespace {

using nlohmann::json;

constexpr int kPatience = 900;  // frames to wait for something before the bot gives up

struct Truck {
  int64_t id = -1;
  int color = -1;
  int loaded = 0;
  std::set<int> shapes;
};

// Waits until a truck that is not leaving stands there, fully faded in.
std::optional<json> wait_for_truck(TruckBot& bot, int64_t not_id) {
  for (int i = 0; i < kPatience; ++i) {
    const json st = bot.state();
    if (auto t = bot.truck(st); t && (*t)["id"] != not_id && (*t)["alpha"] == 1) return t;
    bot.step(3);
  }
  return std::nullopt;
}

// A piece of the truck's colour that can be taken now, or none.
std::optional<json> takeable(const json& st, int color) {
  for (const json& p : TruckBot::of_type(st, "g1_shape")) {
    const json& f = p["fields"];
    if (f["color"] == color && !f["p_placed"] && !f["busy"] && !f["moveBack"] && !f["md"] &&
        !f["hit"] && !f["fade"])
      return p;
  }
  return std::nullopt;
}

// The bot fills the next truck (one that is not `not_id`) and waits until it has driven off.
void play_truck(Scenario& s, TruckBot& bot, int64_t not_id, Truck& truck) {
  const std::optional<json> t = wait_for_truck(bot, not_id);
  ASSERT_TRUE(t.has_value());
  truck = Truck{(*t)["id"].get<int64_t>(), (*t)["fields"]["color"].get<int>(), 0, {}};
  const size_t mark = s.sound_mark();
  for (int wait = 0; truck.loaded < 5 && wait < kPatience; ++wait) {
    const json st = bot.state();
    const std::optional<json> piece = takeable(st, truck.color);
    const auto at = piece ? TruckBot::free_point(st, *piece) : std::nullopt;
    if (!at) {
      bot.step(3);
      continue;
    }
    const auto [bx, by] = TruckBot::bed_of(*bot.truck(st));
    bot.drag(at->first, at->second, bx, by);
    const auto after = TruckBot::by_id(bot.state(), (*piece)["id"]);
    ASSERT_TRUE(after.has_value());
    ASSERT_TRUE((*after)["fields"]["p_placed"]) << "a piece of the truck's colour goes in";
    ++truck.loaded;
    truck.shapes.insert((*after)["fields"]["shape"].get<int>());
    EXPECT_EQ((*after)["fields"]["tx"],
              (std::vector<int>{170, 120, 70, 20, -30})[truck.loaded - 1]);
  }
  ASSERT_EQ(truck.loaded, 5);
  EXPECT_EQ(truck.shapes.size(), 5u) << "one of each shape";

  // It drives off once the pieces have cheered, with a praise line, and no sixth goes in.
  bool left = false;
  for (int i = 0; i < kPatience && !left; ++i) {
    bot.step(2);
    const auto current = bot.truck(bot.state());
    if (!current || (*current)["id"] != truck.id) {
      left = true;
    } else if ((*current)["fields"]["moveOut"]) {
      EXPECT_EQ((*current)["fields"]["fill"], 5);
    }
  }
  ASSERT_TRUE(left);
  const std::vector<std::string> voices = s.voice_lines_since(mark);
  EXPECT_EQ(std::count_if(voices.begin(), voices.end(),
                          [](const std::string& v) { return v.rfind("en_gc_win_", 0) == 0; }),
            1);
}

TEST(FillTruckBot, PlaysTwelveTrucksEachTakingItsFivePiecesAndLeavingWithPraise) {
  Scenario s;
  // No interstitial ever loads here, so nothing covers the game between trucks.
  Options o = s.options();
  o.config = s.write_config({{"ads_test_inter_fills", false}});
  ASSERT_TRUE(s.launch_on("rm_g1_fillTruck", {}, o));
  TruckBot bot(s);
  std::vector<Truck> trucks;
  std::vector<double> first_order;
  int64_t last_id = -1;
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE("truck " + std::to_string(n + 1));
    if (n == 0)
      first_order = TruckBot::of_type(bot.state(), "g1_control")
                        .at(0)["fields"]["colors"]
                        .get<std::vector<double>>();
    Truck truck;
    play_truck(s, bot, last_id, truck);
    if (HasFatalFailure()) return;
    if (n < 11) {
      EXPECT_EQ(truck.color, first_order[static_cast<size_t>(n)]) << "the next colour of the order";
    }
    trucks.push_back(truck);
    last_id = truck.id;
  }
  std::set<int> first_eleven;
  for (int i = 0; i < 11; ++i) first_eleven.insert(trucks[static_cast<size_t>(i)].color);
  EXPECT_EQ(first_eleven.size(), 11u) << "each colour once per order";
  const json control = TruckBot::of_type(bot.state(), "g1_control").at(0)["fields"];
  EXPECT_EQ(trucks[11].color, control["colors"][0]) << "the twelfth opens a new order";
}

TEST(FillTruckBot, TheFifthTruckBringsAnInterstitialOverTheSixthTrucksSetUp) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g1_fillTruck"));
  TruckBot bot(s);
  int64_t last_id = -1;
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE("truck " + std::to_string(n + 1));
    Truck truck;
    play_truck(s, bot, last_id, truck);
    if (HasFatalFailure()) return;
    last_id = truck.id;
    const json st = bot.state();
    EXPECT_EQ(TruckBot::of_type(st, "win_end").empty(), n < 4) << "only after the fifth";
  }
  // The sixth truck is set up underneath, and its pieces can be taken once the picture is gone.
  json st = bot.state();
  const auto sixth = bot.truck(st);
  ASSERT_TRUE(sixth.has_value());
  EXPECT_NE((*sixth)["id"], last_id);
  ASSERT_EQ(TruckBot::of_type(st, "win_end").size(), 1u);
  EXPECT_EQ(TruckBot::of_type(st, "win_end")[0]["fields"]["inter_only"], true);
  for (const json& p : TruckBot::of_type(st, "g1_shape")) EXPECT_EQ(p["fields"]["mt_enable"], true);
  bool shown = false;
  for (int i = 0; i < 120 && !shown; ++i) {
    bot.step();
    for (const auto& a : s.trace_of("ad"))
      if (a["call"] == "show_interstitial") shown = true;
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(s.room(), "rm_g1_fillTruck") << "the game goes on";
}

}  // namespace
}  // namespace hp::test
