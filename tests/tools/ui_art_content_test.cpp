// The interface art as the build made it: drawn for a wide phone's sharp screen (more pixels
// than room units), yet loaded by the game at the size it has always been placed and touched
// at; the scenes stay at one pixel a unit, which keeps their memory in bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless_platform.h"
#include "runtime/image.h"
#include "tests/support/skeleton_content.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

struct Art {
  const char* file;  // in the data, without ".png"
  int units_w, units_h;
  bool sharp;  // built finer than one pixel a unit
};

const Art kArt[] = {
    {"sprites/spr_btn_game0", 208, 208, true},
    {"sprites/spr_btn_back", 104, 104, true},
    {"sprites/spr_dlg_btn", 232, 98, true},
    {"UI/dlg/spr_base_dlg7_7", 560, 360, true},
    {"UI/spr_captcha_greybase", 420, 130, true},
    {"menu/spr_btn_small", 128, 128, true},
    {"lang/spr_lang_en", 128, 96, true},
    {"sprites/spr_g0_background", 1440, 800, false},
    {"background/spr_bg_main_menu", 1440, 800, false},
};

void PrintTo(const Art& a, std::ostream* os) {
  *os << a.file;
}

std::string art_name(const ::testing::TestParamInfo<Art>& info) {
  std::string n = info.param.file;
  for (char& c : n)
    if (c == '/') c = '_';
  return n;
}

class UiArt : public ::testing::TestWithParam<Art> {};

TEST_P(UiArt, IsBuiltForSharpScreensAndLoadsAtItsSizeInUnits) {
  const Art& a = GetParam();
  const fs::path data = HUEPALS_DATA_DIR;
  const auto px = png_size(data / (std::string(a.file) + ".png"));
  ASSERT_TRUE(px.has_value());
  const double wide_phone = 2400 / 1277.8;  // pixels a unit at 2400x1080
  if (a.sharp) {
    EXPECT_NEAR(px->first, a.units_w * wide_phone, a.units_w * 0.01 + 1);
    EXPECT_NEAR(px->second, a.units_h * wide_phone, a.units_h * 0.01 + 1);
  } else {
    EXPECT_EQ(*px, (std::pair{a.units_w, a.units_h}));
  }

  HeadlessPlatform platform(64, 64);
  ImageStore images(&platform);
  images.set_data_dir(data);
  const std::string file = a.file;
  const ImageId id = file.rfind("sprites/", 0) == 0 ? images.sprite(file.substr(8))
                                                    : images.load_file(file + ".png");
  const Image* img = images.get(id);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, a.units_w);
  EXPECT_EQ(img->height, a.units_h);
  EXPECT_LE(img->bbox_right, a.units_w - 1);
  EXPECT_LE(img->bbox_bottom, a.units_h - 1);
}

INSTANTIATE_TEST_SUITE_P(Built, UiArt, ::testing::ValuesIn(kArt), art_name);

}  // namespace
}  // namespace hp::test
