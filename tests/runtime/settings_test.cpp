/*
 * Checks product settings from documented defaults through to overrides. load_defaults_text or
 * load_defaults fills a ProductSettings with values that each carry a description; apply_overrides
 * then replaces known ones, judging each new value by the kind of its default. A refused load or
 * override must name the problem and leave the stored settings as they were, which the tests
 * verify by comparing or probing them afterwards.
 */
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

// The defaults double as the schema: ids accepts only texts because its items are texts, while the
// empty actions list accepts items of differing kinds.
constexpr const char* kDocumented = R"({
  "store_url_android": {"value": "https://example.com/app", "about": "The store page."},
  "ads_enabled": {"value": true, "about": "Whether ads are shown."},
  "rate_after_games": {"value": 3, "about": "Games played before the rating prompt."},
  "rate": {"value": 1, "about": "A 0/1 switch."},
  "app": {"value": {"key": "5e2a", "ids": ["k3", "t5"]}, "about": "A nested setting."},
  "actions": {"value": [], "about": "A list whose items are not known from its default."}
})";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half-loaded
    // settings.
    ASSERT_TRUE(settings_.load_defaults_text(kDocumented, error)) << error;
  }
  ProductSettings settings_;
};

TEST_F(SettingsTest, ReadsTheDocumentedValues) {
  EXPECT_EQ(settings_.all().size(), 6u);
  EXPECT_EQ(settings_.get_string("store_url_android"), "https://example.com/app");
  EXPECT_TRUE(settings_.get_bool("ads_enabled"));
  // The number 1 reads as true, so a 0/1 setting can serve as a switch.
  EXPECT_TRUE(settings_.get_bool("rate"));
  EXPECT_EQ(settings_.get_number("rate_after_games"), 3);
  // An unknown name reads as null instead of failing.
  EXPECT_TRUE(settings_.get("missing").is_null());
  EXPECT_FALSE(settings_.has("missing"));
  // A value of another kind gives the fallback.
  EXPECT_EQ(settings_.get_string("ads_enabled", "fb"), "fb");
  // The text is not parsed as a number; the fallback comes back instead.
  EXPECT_EQ(settings_.get_number("store_url_android", -1), -1);
  EXPECT_TRUE(settings_.get_bool("store_url_android", true));
}

TEST_F(SettingsTest, OverridesReplaceKnownSettings) {
  std::string error;
  // 0.5 may replace the default 3, because the kind checked is number, not whole number.
  ASSERT_TRUE(
      settings_.apply_overrides(R"({"ads_enabled": false, "rate_after_games": 0.5})", error))
      << error;
  // The fallback is true, so false can only come from the override.
  EXPECT_FALSE(settings_.get_bool("ads_enabled", true));
  EXPECT_EQ(settings_.get_number("rate_after_games"), 0.5);
  EXPECT_EQ(settings_.get_string("store_url_android"), "https://example.com/app");
  ASSERT_TRUE(settings_.apply_overrides("{}", error));
}

TEST_F(SettingsTest, AnUnknownOverrideChangesNothing) {
  const auto before = settings_.all();
  std::string error;
  // ads_enabled is valid and comes before the typo, yet it must not stick: the overrides apply
  // together or not at all.
  EXPECT_FALSE(settings_.apply_overrides(R"({"ads_enabled": false, "zzz_typo": 1})", error));
  EXPECT_EQ(error, "unknown setting \"zzz_typo\"");
  EXPECT_EQ(settings_.all(), before);
}

// Every override takes the kind of its setting's default, nested members and list items too: a
// text "true" must not switch anything on, and a number where a text belongs must not reach a
// reader that would fail on it.
struct KindCase {
  const char* name;
  const char* overrides;
  const char* problem;  // empty: accepted
};
// GoogleTest finds this overload by argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }


// Each parameter gets its own fixture, so every case starts from freshly loaded defaults.
class SettingKindTest : public SettingsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SettingKindTest, AnOverrideOfTheWrongKindIsRefusedByNameAndChangesNothing) {
  const KindCase& c = GetParam();
  const auto before = settings_.all();
  std::string error;
  const bool ok = settings_.apply_overrides(c.overrides, error);
  // The literals are compared as std::string, since comparing the pointers would not compare the
  // text. Accepted cases stop here, before the checks on the refusal.
  if (std::string(c.problem).empty()) {
    EXPECT_TRUE(ok) << error;
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, c.problem);
  EXPECT_EQ(settings_.all(), before);
}

// A switch takes 0 and 1 but not 2. An object must bring exactly the members of its default: one
// too many and one too few are both refused. Messages give the path to a nested value, as in
// "app".ids[1]. The case names become test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingKindTest,
    ::testing::Values(
        KindCase{"TextForASwitch", R"({"ads_enabled": "true"})",
                 "setting \"ads_enabled\" must be true or false, not a text"},
        KindCase{"TwoForASwitch", R"({"ads_enabled": 2})",
                 "setting \"ads_enabled\" must be true or false, not a number"},
        KindCase{"ZeroOrOneForASwitch", R"({"ads_enabled": 0, "rate": 1})", ""},
        KindCase{"TextForANumber", R"({"rate_after_games": "abc"})",
                 "setting \"rate_after_games\" must be a number, not a text"},
        KindCase{"NullForAText", R"({"store_url_android": null})",
                 "setting \"store_url_android\" must be a text, not null"},
        KindCase{"ListForAnObject", R"({"app": ["5e2a"]})",
                 "setting \"app\" must be an object, not a list"},
        KindCase{"NumberInANestedText", R"({"app": {"key": 5, "ids": ["a", "b"]}})",
                 "setting \"app\".key must be a text, not a number"},
        KindCase{"NumberInANestedList", R"({"app": {"key": "x", "ids": ["a", 7]}})",
                 "setting \"app\".ids[1] must be a text, not a number"},
        KindCase{"UnknownNestedMember", R"({"app": {"key": "x", "ids": [], "typo": 1}})",
                 "setting \"app\" has no member \"typo\""},
        KindCase{"MissingNestedMember", R"({"app": {"key": "x"}})",
                 "setting \"app\" lacks its member \"ids\""},
        KindCase{"WholeNestedValue", R"({"app": {"key": "x", "ids": ["a", "b", "c"]}})", ""},
        KindCase{"AnyItemsForAnEmptyDefaultList", R"({"actions": ["age_gate", 3]})", ""},
        // The first wrong member is named even when a right one comes before it.
        KindCase{"WrongAfterRight", R"({"rate": 0, "store_url_android": 1})",
                 "setting \"store_url_android\" must be a text, not a number"}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, OverridesMustBeAJsonObject) {
  const auto before = settings_.all();
  // null and the list are valid JSON but not objects; the empty and the cut-off text do not parse
  // at all.
  for (const char* text : {"[1, 2]", "\"ads_enabled\"", "{\"ads_enabled\": ", "", "null"}) {
    SCOPED_TRACE(text);
    // Declared inside the loop, so a message left by the previous text cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(settings_.apply_overrides(text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(settings_.all(), before);
  }
}

TEST(Settings, MalformedDocumentedFilesAreRefusedByName) {
  testing_support::ScratchDir scratch;
  struct Case {
    const char* text;
    const char* problem;
  };
  // The last case has a value but no description, which is refused too: an entry needs both.
  const Case cases[] = {
      {"[]", "not a JSON object"},
      {"{\"a\": ", "not valid JSON"},
      {R"({"a": 5})", "setting \"a\""},
      {R"({"a": {"about": "no value"}})", "setting \"a\""},
      {R"({"a": {"value": 1}})", "setting \"a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto file = scratch.path() / "product.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load_defaults reads it; opening it again empties the file for the next case.
    std::ofstream(file) << c.text;
    ProductSettings settings;
    // Set before the failing load, to show that a refused file does not clear what was there.
    settings.set("kept", 1);
    std::string error;
    EXPECT_FALSE(settings.load_defaults(file, error));
    // The message has to name both the file and the fault inside it.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_TRUE(settings.has("kept"));
  }
  ProductSettings settings;
  std::string error;
  EXPECT_FALSE(settings.load_defaults(scratch.path() / "missing.json", error));
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(Settings, TheGamesSettingsFileIsDocumented) {
#ifdef HUEPALS_SOURCE_DIR
  // The build can pass the source directory; otherwise three steps up from this test's own path
  // lead to the same root.
  const auto file = std::filesystem::path(HUEPALS_SOURCE_DIR) / "assets/config/product.json";
#else
  const auto file = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "assets/config/product.json";
#endif
  // A checkout without the assets skips the test instead of failing it.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
  ProductSettings settings;
  std::string error;
  EXPECT_TRUE(settings.load_defaults(file, error)) << error;
  EXPECT_FALSE(settings.all().empty());
}

}  // namespace
}  // namespace hp
