// Reading outside JSON: deep nesting is refused before it can exhaust the stack.
#include <gtest/gtest.h>

#include <string>

#include "runtime/json_text.h"

namespace hp {
namespace {

// Builds depth openers followed by as many closers, so the deepest level equals depth: nested(3)
// is "[[[]]]".
std::string nested(size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

// The limit itself is still allowed: three levels pass at 3 and a fourth is refused. Brackets
// inside strings add nothing, even after an escaped quote, and stray closers must not wrap the
// count.
TEST(JsonText, DepthIsCountedOutsideStringsOnly) {
  struct Case {
    std::string text;
    size_t limit;
    bool too_deep;
  };
  const Case cases[] = {
      {nested(3), 3, false},
      {nested(4), 3, true},
      {R"({"a":{"b":{"c":1}}})", 3, false},
      {R"({"a":{"b":{"c":{}}}})", 3, true},
      {R"(["[[[[[[", "{{{{{"])", 1, false},
      {R"(["\"[[[["])", 1, false},
      {"]]]]" + nested(2), 2, false},
  };
  for (const Case& c : cases) EXPECT_EQ(json_too_deep(c.text, c.limit), c.too_deep) << c.text;
}

TEST(JsonText, ParseRefusesWhatIsTooDeepAndReadsTheRest) {
  EXPECT_TRUE(parse_json(nested(kJsonMaxDepth + 1)).is_discarded());
  // The object adds one more level around 100000 arrays; refusal has to arrive as a discarded
  // value.
  EXPECT_TRUE(parse_json("{\"a\":" + nested(100000) + "}").is_discarded());
  EXPECT_FALSE(parse_json(nested(kJsonMaxDepth)).is_discarded());
  EXPECT_EQ(parse_json(R"({"run":3})")["run"], 3);
  // Text cut off within the limit is discarded in the same way.
  EXPECT_TRUE(parse_json("{\"run\":").is_discarded());
}

}  // namespace
}  // namespace hp
