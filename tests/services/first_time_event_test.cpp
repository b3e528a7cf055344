// Events with a first-time form: the first one marks its flag in metrica.json at once, later ones
// take the plain form, and a flag holding anything but true counts as not yet marked.
#include <gtest/gtest.h>

#include "services/analytics.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

using J = nlohmann::json;

const EventParams kFirst = {"other", "first_session", "probe", "tap"};
const EventParams kLater = {"other", "probe", "tap"};
constexpr const char* kFirstPayload = R"({"first_session":{"probe":"tap"}})";
constexpr const char* kLaterPayload = R"({"probe":"tap"})";

// The payloads of the probe's events sent since `mark` analytics events.
std::vector<std::string> probe_events(const Scenario& s, size_t mark) {
  std::vector<std::string> out;
  const auto all = s.trace_of("analytics");
  for (size_t i = mark; i < all.size(); ++i) {
    const std::string payload =
        all[i]["payload"].is_string() ? all[i]["payload"].get<std::string>() : "";
    if (payload.find("probe") != std::string::npos) out.push_back(payload);
  }
  return out;
}

class FirstTimeEvent : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    ASSERT_TRUE(s.launch());
    ASSERT_TRUE(s.step_until_room("rm_menu", 60));  // the allowed list is read by then
    mark = s.trace_of("analytics").size();
  }
  J saved_flag() const {
    const auto metrica = s.read_json("metrica.json");
    return metrica && metrica->contains("first_probe") ? (*metrica)["first_probe"] : J();
  }
  Scenario s;
  size_t mark = 0;
};

TEST_F(FirstTimeEvent, TheFirstSendsTheFirstTimeFormAndSavesTheFlagAtOnceLaterOnesThePlainOne) {
  Game& g = s.game();
  send_first_time_event(g, "first_probe", kFirst, kLater);
  EXPECT_EQ(saved_flag(), true) << "saved before another frame runs";
  EXPECT_EQ(g.g.metrica["first_probe"], true);
  send_first_time_event(g, "first_probe", kFirst, kLater);
  send_first_time_event(g, "first_probe", kFirst, kLater);
  EXPECT_EQ(probe_events(s, mark),
            (std::vector<std::string>{kFirstPayload, kLaterPayload, kLaterPayload}));
  // The other flags are saved as they were.
  EXPECT_EQ(s.read_json("metrica.json")->value("first_enter_menu", false), true);
}

TEST_F(FirstTimeEvent, WithoutAPlainFormOnlyTheFirstIsSent) {
  send_first_time_event(s.game(), "first_probe", kFirst);
  send_first_time_event(s.game(), "first_probe", kFirst);
  EXPECT_EQ(probe_events(s, mark), (std::vector<std::string>{kFirstPayload}));
  EXPECT_EQ(saved_flag(), true);
}

TEST_F(FirstTimeEvent, AFlagHoldingAnythingButTrueIsNotYetMarked) {
  for (const J& damaged : {J(false), J(1), J("true"), J(nullptr), J::array({true})}) {
    s.game().g.metrica["first_probe"] = damaged;
    const size_t at = s.trace_of("analytics").size();
    send_first_time_event(s.game(), "first_probe", kFirst, kLater);
    EXPECT_EQ(probe_events(s, at), (std::vector<std::string>{kFirstPayload})) << damaged.dump();
    EXPECT_EQ(saved_flag(), true) << damaged.dump();
  }
}

TEST_F(FirstTimeEvent, AMapThatIsNoObjectStartsAgainWithTheFlag) {
  s.game().g.metrica = J::array({1, 2});
  send_first_time_event(s.game(), "first_probe", kFirst, kLater);
  EXPECT_EQ(probe_events(s, mark), (std::vector<std::string>{kFirstPayload}));
  EXPECT_EQ(s.read_json("metrica.json"), (J{{"first_probe", true}}));
}

}  // namespace
}  // namespace hp::test
