// The parental question: its numbers, and every way it closes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "parental/capBtn.h"
#include "parental/captcha.h"
#include "tests/support/scenario.h"
#include "ui/btn_parental.h"
#include "ui/dlg.h"
#include "ui/lang_menu.h"

namespace hp::test {
namespace {

// Opens the parental question many times to check its numbers, then closes it in each possible way
// to check what follows. The question is given the object that opened it and an event to send
// back, so only a right answer takes that caller on to its room. Both tests start from the menu,
// where the two callers live. The first seeds the random numbers before each question, which makes
// a failing one repeatable.
TEST(Captcha, TheSumStaysWithinTenAndTheFourAnswersDifferWithOneRight) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  Entity* caller = g.first<btn_parental>();
  ASSERT_NE(caller, nullptr);
  bool saw_zero = false;
  std::set<int> right_places;  // which of the four buttons, from the left, held the sum
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    g.random().seed_with(seed);
    captcha* q = kit::captcha(g, *caller, btn::kConfirmed);
    EXPECT_GE(q->num1, 0);
    EXPECT_GE(q->num2, 0);
    EXPECT_LE(q->num3, 10);
    EXPECT_EQ(q->num3, q->num1 + q->num2);
    EXPECT_EQ(q->task_string, std::to_string(static_cast<int>(q->num1)) + " + " +
                                  std::to_string(static_cast<int>(q->num2)) + " = ?");
    std::set<double> answers;
    int right = 0;
    for (capBtn* b : g.all<capBtn>()) {
      answers.insert(b->num);
      right += b->num == q->num3;
      // The buttons stand at 350, 460, 570 and 680, so this gives places 0 to 3. Rounding absorbs
      // small errors in the position.
      if (b->num == q->num3) right_places.insert(static_cast<int>(std::lround((b->x - 350) / 110)));
      EXPECT_GE(b->num, 0);
      EXPECT_LE(b->num, 10);
    }
    EXPECT_EQ(answers.size(), 4u) << "seed " << seed;
    EXPECT_EQ(right, 1) << "seed " << seed;
    saw_zero |= q->num3 == 0;
    // Closes the question and removes its buttons before the next seed; otherwise the next count
    // would include the old answers as well.
    q->user_event(captcha::kCloseFailed);
  }
  EXPECT_TRUE(saw_zero) << "0 + 0 = ? can occur";
  EXPECT_EQ(right_places, (std::set<int>{0, 1, 2, 3})) << "a child cannot learn where the sum is";
}

// The order must match the names in close_case_name, which uses the value as an index.
enum class Way { right, wrong, close_button, outside, back_key };

struct CloseCase {
  Way way;
  const char* caller;  // "btn_parental" or "lang_menu"
  const char* room_after;
  const char* solved;  // "1" or "0"
};

// Test names may not contain underscores, so the caller's name is replaced by a plain word instead
// of being used as it stands.
std::string close_case_name(const ::testing::TestParamInfo<CloseCase>& info) {
  static const char* const kWays[] = {"Right", "Wrong", "CloseButton", "Outside", "BackKey"};
  const std::string caller = info.param.caller;
  return std::string(kWays[static_cast<int>(info.param.way)]) + "From" +
         (caller == "lang_menu" ? "LanguageButton" : "ParentalButton");
}

class CaptchaClosing : public ::testing::TestWithParam<CloseCase> {};

// Each way out must report the caller with "1" or "0", remove the question with its buttons, and
// change the room only for "1".
TEST_P(CaptchaClosing, EachWayOutSendsItsEventAndGoesOnOnlyWhenRight) {
  const CloseCase c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  // The two branches have different types, so both are cast to their common base to make the
  // expression valid.
  Entity* caller = std::string(c.caller) == "btn_parental"
                       ? static_cast<Entity*>(g.first<btn_parental>())
                       : static_cast<Entity*>(g.first<lang_menu>());
  ASSERT_NE(caller, nullptr);
  s.tap(caller->x, caller->y);
  s.step(10);  // the dip, then the question opens
  captcha* q = g.first<captcha>();
  ASSERT_NE(q, nullptr);
  s.step(2);
  capBtn* pick = nullptr;
  // For the right answer just one button fits. In the other cases the last wrong one is kept,
  // though only Way::wrong taps it.
  for (capBtn* b : g.all<capBtn>())
    if ((b->num == q->num3) == (c.way == Way::right)) pick = b;
  ASSERT_NE(pick, nullptr);
  switch (c.way) {
    case Way::right:
    case Way::wrong:
      s.tap(pick->x, pick->y);
      break;
    case Way::close_button:
      s.tap(q->x + 255, q->y - 155);
      break;
    case Way::outside:
      // A point near the lower left corner, away from the question's panel.
      s.tap(100, 550);
      break;
    case Way::back_key:
      g.input().queue_key(Key::Back, true);
      s.step();
      break;
  }
  s.step(14);
  EXPECT_FALSE(g.exists<captcha>());
  EXPECT_FALSE(g.exists<capBtn>());
  bool entered = false, solved = false;
  // Payloads are compared as whole strings, for example
  // {"capcha":{"solve_capcha":{"lang_menu":"0"}}}, so spelling and nesting must stay as they are.
  // Payloads that are not strings become empty and match nothing.
  for (const auto& a : s.trace_of("analytics")) {
    const std::string p = a["payload"].is_string() ? a["payload"].get<std::string>() : "";
    entered |= p == std::string(R"({"capcha":{"enter":")") + c.caller + "\"}}";
    solved |= p == std::string(R"({"capcha":{"solve_capcha":{")") + c.caller + "\":\"" + c.solved +
                       "\"}}}";
  }
  EXPECT_TRUE(entered);
  EXPECT_TRUE(solved);
  // Gives a room change time to happen, so that staying in the menu after a failed answer is
  // really shown.
  s.step(30);
  EXPECT_EQ(s.room(), c.room_after);
  EXPECT_FALSE(g.exists<dlg>()) << "the menu underneath got no back key";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CaptchaClosing,
    ::testing::Values(CloseCase{Way::right, "btn_parental", "rm_parental", "1"},
                      CloseCase{Way::right, "lang_menu", "rm_langSel", "1"},
                      CloseCase{Way::wrong, "btn_parental", "rm_menu", "0"},
                      CloseCase{Way::close_button, "lang_menu", "rm_menu", "0"},
                      CloseCase{Way::outside, "btn_parental", "rm_menu", "0"},
                      CloseCase{Way::back_key, "lang_menu", "rm_menu", "0"}),
    close_case_name);

}  // namespace
}  // namespace hp::test
