// The analytics events' payloads and the allowed list, and the remote value that fills it.
#include <gtest/gtest.h>

#include "services/analytics.h"
#include "app/app_services.h"

namespace hp {
namespace {

using J = nlohmann::json;

TEST(EventPayload, NestsOneLevelPerParameterWithEveryValueAText) {
  struct Case {
    std::vector<J> params;
    std::optional<std::string> payload;
  };
  // The first element is the event's name and never reaches the payload. Of the rest, the last
  // becomes the value and those before it the nested keys, so user_flow, 5, 2, rm_menu, 1 gives
  // three levels around "1". A single parameter becomes a key with an empty text, and one element
  // or six give no payload.
  const std::vector<Case> cases = {
      {{"new_session"}, std::nullopt},
      {{"session_numb", 3}, R"({"3":""})"},
      {{"10_counter", "rm_menu"}, R"({"rm_menu":""})"},
      {{"discovered", "rm_menu", "x"}, R"({"rm_menu":"x"})"},
      {{"funnel", "rm_menu", "enter", 3}, R"({"rm_menu":{"enter":"3"}})"},
      {{"funnel", "rm_menu", "enter", 3.0}, R"({"rm_menu":{"enter":"3"}})"},
      {{"user_flow", 5, 2, "rm_menu", 1}, R"({"5":{"2":{"rm_menu":"1"}}})"},
      {{"other", "parent_corner", "action", "btn_home"}, R"({"parent_corner":{"action":"btn_home"}})"},
      {{"x", 0.5, "a\"b"}, R"({"0.5":"a\"b"})"},
      {{"a", "b", "c", "d", "e", "f"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(event_payload(c.params), c.payload) << J(c.params).dump();
}

TEST(EnableMetrica, OnlyAJsonArrayAllowsNames) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> names;
  };
  // An empty array is an answer, an empty list, and differs from nullopt, which means the text was
  // no array at all. Elements that are not texts are dropped without spoiling the others.
  const std::vector<Case> cases = {
      {R"(["other","ads_counter"])", std::vector<std::string>{"other", "ads_counter"}},
      {"[]", std::vector<std::string>{}},
      {R"(["other", 3, null])", std::vector<std::string>{"other"}},
      {"not json", std::nullopt},
      {R"({"other":1})", std::nullopt},
      {R"("other")", std::nullopt},
      {"", std::nullopt},
      {R"(["other")", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_enable_metrica(c.text), c.names) << c.text;
}

}  // namespace
}  // namespace hp
