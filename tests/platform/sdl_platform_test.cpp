// The window draws a frame only when its picture changes. Needs a display (the tests run under
// xvfb-run); without one there is nothing to test.
#include "platform/sdl/sdl_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace hp {
namespace {

namespace fs = std::filesystem;

// Builds a new frame on every call, so two frames of one colour are equal in content but are not
// the same object.
FrameDraw filled(Rgba colour) {
  FrameDraw f;
  f.port_w = f.window_w = 320;
  f.port_h = f.window_h = 180;
  DrawCmd clear;
  clear.kind = DrawCmd::Kind::Clear;
  clear.color = colour;
  f.screen.cmds.push_back(clear);
  return f;
}

class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlOptions o;
    o.width = 320;
    o.height = 180;
    o.renderer = SdlOptions::Renderer::Software;
    std::string error;
    window_ = SdlPlatform::create(o, error);
    // Skipping leaves SetUp here and the test body does not run. TearDown still does, with no
    // window and an empty path.
    if (!window_) GTEST_SKIP() << "no window: " << error;
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("hp-sdl-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    window_.reset();
    std::error_code ec;
    // The overload with an error code does not throw when the folder cannot be removed.
    fs::remove_all(dir_, ec);
  }

  // The colour in the middle of the window's picture, from a screenshot.
  Rgba middle() {
    const fs::path file = dir_ / "shot.png";
    std::string error;
    EXPECT_TRUE(window_->save_screenshot(file, error)) << error;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return {};
    // The bytes are then in the order r, g, b, a, whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Rows are pitch bytes apart and pixels four. In a 320 x 180 picture this is row 90, pixel
    // 160.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch +
                    (rgba->w / 2) * 4;
    // Alpha is set to 255 so that the result can be compared with the opaque colours below.
    const Rgba c{p[0], p[1], p[2], 255};
    SDL_FreeSurface(rgba);
    return c;
  }

  std::unique_ptr<SdlPlatform> window_;
  fs::path dir_;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

TEST_F(SdlPlatformTest, AStillFrameIsNotDrawnAgainAndStillShows) {
  window_->present(filled(kRed));
  // Counted after the first frame, which had to be drawn, so that only the repeats are measured.
  const uint64_t drawn = window_->frames_drawn();
  for (int i = 0; i < 5; ++i) window_->present(filled(kRed));
  EXPECT_EQ(window_->frames_drawn(), drawn);
  EXPECT_EQ(middle(), kRed);

  window_->present(filled(kGreen));
  EXPECT_EQ(window_->frames_drawn(), drawn + 1);
  EXPECT_EQ(middle(), kGreen);
}

TEST_F(SdlPlatformTest, AFrameUnderAToastIsDrawnEveryTime) {
  window_->present(filled(kRed));
  window_->system().show_toast("Saved");
  // Taken once the toast is up, so the two equal frames that follow must each add one.
  const uint64_t drawn = window_->frames_drawn();
  window_->present(filled(kRed));
  window_->present(filled(kRed));
  EXPECT_EQ(window_->frames_drawn(), drawn + 2) << "the toast fades in and out";
}

}  // namespace
}  // namespace hp
