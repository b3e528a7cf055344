/*
 * Checks that a window's size and full-screen flag survive a trip through window.json, and that
 * unusable contents give no place at all. The fixture opens a Storage in a scratch directory for
 * each test, which then saves and loads a place or plants the file's text itself.
 */
#include "app/window_memory.h"

#include <gtest/gtest.h>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

class WindowMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(storage.open(error)) << error;
  }
  testing_support::ScratchDir dir;
  // Members are built in order, so dir must stay declared before storage, which takes its path
  // from it.
  Storage storage{dir.path() / "save"};
};

TEST_F(WindowMemory, APlaceComesBackAsItWasSaved) {
  EXPECT_FALSE(load_window_place(storage).has_value());
  ASSERT_TRUE(save_window_place(storage, WindowPlace{960, 1052, true}));
  const std::optional<WindowPlace> back = load_window_place(storage);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 960);
  EXPECT_EQ(back->height, 1052);
  EXPECT_TRUE(back->fullscreen);
}

TEST_F(WindowMemory, ADamagedFileOrASizeNoWindowCanHaveGivesNothing) {
  const char* damaged[] = {
      "",
      "{",
      "[800, 600]",
      R"({"height": 600})",
      R"({"width": "800", "height": 600})",
      R"({"width": 800.5, "height": 600})",
      R"({"width": 0, "height": 600})",
      R"({"width": 800, "height": -600})",
      R"({"width": 100, "height": 600})",
      R"({"width": 800, "height": 99999})",
      R"({"width": 1e400, "height": 600})",
  };
  // Each text replaces the one before. Some are broken JSON, others well-formed with a size
  // missing, of the wrong kind or out of range.
  for (const char* text : damaged) {
    ASSERT_TRUE(storage.write_atomic("window.json", text));
    EXPECT_FALSE(load_window_place(storage).has_value()) << text;
  }
  // The full-screen flag alone is not trusted beyond being true or false.
  ASSERT_TRUE(
      storage.write_atomic("window.json", R"({"width": 800, "height": 600, "fullscreen": 1})"));
  ASSERT_TRUE(load_window_place(storage).has_value());
  EXPECT_FALSE(load_window_place(storage)->fullscreen);
}

}  // namespace
}  // namespace hp
