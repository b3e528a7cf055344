#include "runtime/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

constexpr const char* kDocumented = R"({
  "store_url_android": {"value": "https://example.com/app", "about": "The store page."},
  "ads_enabled": {"value": true, "about": "Whether ads are shown."},
  "rate_after_games": {"value": 3, "about": "Games played before the rating prompt."},
  "rate": {"value": 1, "about": "A 0/1 switch."}
})";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(settings_.load_defaults_text(kDocumented, error)) << error;
  }
  ProductSettings settings_;
};

TEST_F(SettingsTest, ReadsTheDocumentedValues) {
  EXPECT_EQ(settings_.all().size(), 4u);
  EXPECT_EQ(settings_.get_string("store_url_android"), "https://example.com/app");
  EXPECT_TRUE(settings_.get_bool("ads_enabled"));
  EXPECT_TRUE(settings_.get_bool("rate"));
  EXPECT_EQ(settings_.get_number("rate_after_games"), 3);
  EXPECT_TRUE(settings_.get("missing").is_null());
  EXPECT_FALSE(settings_.has("missing"));
  // A value of another kind gives the fallback.
  EXPECT_EQ(settings_.get_string("ads_enabled", "fb"), "fb");
  EXPECT_EQ(settings_.get_number("store_url_android", -1), -1);
  EXPECT_TRUE(settings_.get_bool("store_url_android", true));
}

TEST_F(SettingsTest, OverridesReplaceKnownSettings) {
  std::string error;
  ASSERT_TRUE(
      settings_.apply_overrides(R"({"ads_enabled": false, "rate_after_games": 0.5})", error))
      << error;
  EXPECT_FALSE(settings_.get_bool("ads_enabled", true));
  EXPECT_EQ(settings_.get_number("rate_after_games"), 0.5);
  EXPECT_EQ(settings_.get_string("store_url_android"), "https://example.com/app");
  ASSERT_TRUE(settings_.apply_overrides("{}", error));
}

TEST_F(SettingsTest, AnUnknownOverrideChangesNothing) {
  const auto before = settings_.all();
  std::string error;
  EXPECT_FALSE(settings_.apply_overrides(R"({"ads_enabled": false, "zzz_typo": 1})", error));
  EXPECT_EQ(error, "unknown setting \"zzz_typo\"");
  EXPECT_EQ(settings_.all(), before);
}

TEST_F(SettingsTest, OverridesMustBeAJsonObject) {
  const auto before = settings_.all();
  for (const char* text : {"[1, 2]", "\"ads_enabled\"", "{\"ads_enabled\": ", "", "null"}) {
    SCOPED_TRACE(text);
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
    std::ofstream(file) << c.text;
    ProductSettings settings;
    settings.set("kept", 1);
    std::string error;
    EXPECT_FALSE(settings.load_defaults(file, error));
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
  const auto file = std::filesystem::path(HUEPALS_SOURCE_DIR) / "assets/config/product.json";
#else
  const auto file = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "assets/config/product.json";
#endif
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
  ProductSettings settings;
  std::string error;
  EXPECT_TRUE(settings.load_defaults(file, error)) << error;
  EXPECT_FALSE(settings.all().empty());
}

}  // namespace
}  // namespace hp
