// A bot plays the fill-the-boxes game through the control protocol: it takes shapes off the
// conveyor and drops each into the box of its colour. Boxes fill with five, leave sideways with
// their shapes, and new ones come in colours that no other open box has; one box stands at a
// time, two after the second completed box, four after the sixth.
#include <map>
#include <set>

#include "tests/support/control_player.h"

namespace hp::test {
namespace {

using nlohmann::json;

constexpr int kBoxes = 9;         // completed boxes the bot plays through
constexpr int kPatience = 12000;  // frames before the bot gives up

double num(const json& v) {
  return v.get<double>();
}

struct Seen {
  double x = 0;  // where it stood
  int color = 0;
  bool left = false;  // has gone out of sight sideways
  double last_x = 0;
  std::set<int64_t> shapes;
};

TEST(FillBoxesBot, FillsBoxAfterBoxThroughTheStagesOfOneTwoAndFourBoxes) {
  Scenario s;
  Options o = s.options();
  o.config = s.write_config({{"ads_test_inter_fills", false}});
  ASSERT_TRUE(s.launch_on("rm_g3_fillBoxes", nlohmann::json::object(), o));
  ControlPlayer bot(s);

  std::map<int64_t, Seen> boxes;        // every box seen, by id
  std::map<double, size_t> most_boxes;  // comp_cnt -> the most boxes standing at once
  std::set<size_t> shots;
  int frames = 0;
  double comp_cnt = 0;
  while (comp_cnt < kBoxes + 1 && frames < kPatience) {
    const json st = bot.state();
    ASSERT_EQ(st["room"], "rm_g3_fillBoxes");
    comp_cnt = num(ControlPlayer::of_type(st, "g3_control").at(0)["fields"]["comp_cnt"]);
    const auto bs = ControlPlayer::of_type(st, "g3_box");
    const auto shapes = ControlPlayer::of_type(st, "g3_shape");
    std::map<int64_t, const json*> shape_by_id;
    for (const json& p : shapes) shape_by_id[p["id"]] = &p;

    // The boxes: new ones take a colour no other open box has; leaving ones carry their shapes.
    size_t standing = 0;
    double filled = 0;
    bool faded_in = true;
    for (const json& b : bs) {
      if (!b["fields"]["busy"]) filled += num(b["fields"]["fill"]);
      if (num(b["alpha"]) < 1) faded_in = false;
      const json& f = b["fields"];
      const int64_t id = b["id"];
      if (!boxes.count(id)) {
        Seen seen{num(b["x"]), f["color"], false, num(b["x"]), {}};
        EXPECT_GE(seen.color, 1);
        for (const json& other : bs)
          if (other["id"] != id && num(other["fields"]["fill"]) < 5)
            EXPECT_NE(other["fields"]["color"], seen.color) << "two open boxes of one colour";
        boxes[id] = seen;
      }
      Seen& seen = boxes[id];
      seen.last_x = num(b["x"]);
      if (!f["busy"]) ++standing;
      for (size_t slot = 0; slot < 5; ++slot) {
        const json& in = f["placed"][slot];
        if (in.is_null()) continue;
        seen.shapes.insert(in.get<int64_t>());
        if (f["busy"] && shape_by_id.count(in)) {
          const json& p = *shape_by_id[in];
          if (!p["fields"]["hit"] || !p["fields"]["placed"]) continue;
          EXPECT_EQ(num(p["x"]), num(b["x"]) + num(f["pl_x"][slot])) << "rides out with its box";
        }
      }
    }
    size_t& most = most_boxes[comp_cnt];
    most = std::max(most, standing);
    // A picture of a box on its way out with its shapes, of the hint's hand, and of each stage
    // once its boxes have faded in and hold a few shapes.
    const bool leaving = std::any_of(bs.begin(), bs.end(), [](const json& b) {
      return b["fields"]["busy"] && num(b["x"]) > 960;
    });
    const bool hand = !ControlPlayer::of_type(st, "hand_helper").empty();
    for (const auto& [what, now] : {std::pair<size_t, bool>{100, leaving}, {101, hand}})
      if (now && !shots.count(what)) {
        shots.insert(what);
        bot.screenshot((Scenario::output_dir() /
                        (what == 100 ? "fill_boxes_bot_leaving.png" : "fill_boxes_bot_hint.png"))
                           .string());
      }
    // Each stage.
    if ((standing == 1 || standing == 2 || standing == 4) && !shots.count(standing) && faded_in &&
        filled >= static_cast<double>(standing) + 1) {
      shots.insert(standing);
      bot.screenshot(
          (Scenario::output_dir() / ("fill_boxes_bot_" + std::to_string(standing) + "_boxes.png"))
              .string());
    }

    // A shape riding in sight whose colour an open box has: into that box.
    bool dragged = false;
    for (const json& p : shapes) {
      const json& f = p["fields"];
      const double y = num(p["y"]);
      if (!f["onTransp"] || f["busy"] || f["placed"] || y < 60 || y > 480) continue;
      for (const json& b : bs) {
        const json& bf = b["fields"];
        if (bf["color"] != f["color"] || num(bf["fill"]) >= 5 || bf["busy"] || num(b["alpha"]) < 1)
          continue;
        bot.drag(num(p["x"]), y, num(b["x"]), num(b["y"]) - 60, 6);
        frames += 8;
        dragged = true;
        break;
      }
      if (dragged) break;
    }
    if (!dragged) {
      bot.step(3);
      frames += 3;
    }
  }
  ASSERT_GE(comp_cnt, kBoxes + 1) << "only " << comp_cnt - 1 << " boxes in " << frames << " frames";

  // Every completed box took five shapes and went out of sight on its own side.
  int completed = 0;
  for (const auto& [id, seen] : boxes) {
    if (seen.shapes.size() < 5) continue;
    ++completed;
    EXPECT_EQ(seen.shapes.size(), 5u);
    EXPECT_GE(std::abs(seen.last_x - seen.x), 300) << "box " << id << " left sideways";
    EXPECT_EQ(seen.last_x > seen.x, seen.x > 512) << "outward";
  }
  EXPECT_GE(completed, kBoxes);
  // The stages: after n completed boxes (comp_cnt n + 1) 1, 2 or 4 boxes stand.
  for (const auto& [cnt, most] : most_boxes) {
    const size_t stage = cnt > 6 ? 4 : cnt > 2 ? 2 : cnt >= 1 ? 1 : 0;
    EXPECT_LE(most, stage) << "comp_cnt " << cnt;
    if (cnt >= 1 && cnt <= kBoxes) EXPECT_EQ(most, stage) << "comp_cnt " << cnt;
  }
  shots.erase(101);  // the bot is quick: a hint may never have come
  EXPECT_EQ(shots, (std::set<size_t>{1, 2, 4, 100}));
}

}  // namespace
}  // namespace hp::test
