// Whether a frame shows the picture already on show: a backend skips drawing it when it does,
// so every difference that changes pixels must count, and nothing else may.
#include "runtime/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace hp {
namespace {

// The base picture that the changes below start from. Screen and window each hold a textured
// triangle, and the screen also a clear, so a change can be made in either list. Commands and
// vertices sit at fixed indexes that the changes rely on: on the screen, command 0 is the clear
// and command 1 the triangle.
FrameDraw a_frame() {
  FrameDraw f;
  f.port_w = f.window_w = 1280;
  f.port_h = f.window_h = 720;
  DrawCmd clear;
  clear.kind = DrawCmd::Kind::Clear;
  clear.color = Rgba{10, 20, 30, 255};
  f.screen.cmds.push_back(clear);
  DrawCmd tris;
  tris.texture = 7;
  tris.count = 3;
  f.screen.cmds.push_back(tris);
  f.screen.vertices = {Vertex{1, 2, Rgba{}, 0, 0}, Vertex{100, 2, Rgba{}, 1, 0},
                       Vertex{100, 80, Rgba{}, 1, 1}};
  // The same command is reused with another texture, so the two lists differ even though their
  // vertices are equal.
  tris.texture = 9;
  f.window.cmds.push_back(tris);
  f.window.vertices = f.screen.vertices;
  return f;
}

// One edit to the base frame. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct Change {
  std::string name;
  std::function<void(FrameDraw&)> apply;
};
// GoogleTest finds this by argument type and prints the name when a case fails, rather than the
// raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangedFrame : public ::testing::TestWithParam<Change> {};

// Both frames are built afresh from the same function, so the applied change is their only
// difference.
TEST_P(ChangedFrame, IsDrawnAgain) {
  const FrameDraw shown = a_frame();
  FrameDraw next = a_frame();
  GetParam().apply(next);
  EXPECT_FALSE(shows_same_picture(shown, next));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFrame,
    ::testing::Values(
        Change{"a_picture_moved_a_fraction", [](FrameDraw& f) { f.screen.vertices[1].x += 0.25f; }},
        Change{"its_tint", [](FrameDraw& f) { f.screen.vertices[0].color.g = 200; }},
        Change{"its_opacity", [](FrameDraw& f) { f.screen.vertices[2].color.a = 254; }},
        Change{"its_frame_in_the_atlas", [](FrameDraw& f) { f.screen.vertices[2].u = 0.5f; }},
        Change{"another_picture", [](FrameDraw& f) { f.screen.cmds[1].texture = 8; }},
        Change{"the_background_colour", [](FrameDraw& f) { f.screen.cmds[0].color.b = 31; }},
        Change{"one_more_draw", [](FrameDraw& f) { f.window.cmds.push_back(f.window.cmds[0]); }},
        Change{"blending_off", [](FrameDraw& f) {
                 // Placed at index 1, between the clear and the triangle, so the triangle is drawn
                 // with blending off. Its vertices are untouched: the command list alone must tell
                 // the frames apart.
                 DrawCmd b;
                 b.kind = DrawCmd::Kind::Blend;
                 b.flag = false;
                 f.screen.cmds.insert(f.screen.cmds.begin() + 1, b);
               }},
        Change{"the_blur", [](FrameDraw& f) {
                 // Put at the front of the window's list, so it comes before the window's
                 // triangle.
                 DrawCmd b;
                 b.kind = DrawCmd::Kind::Blur;
                 b.a = 3;
                 f.window.cmds.insert(f.window.cmds.begin(), b);
               }},
        Change{"the_port", [](FrameDraw& f) { f.port_w = 1200; }},
        Change{"the_window", [](FrameDraw& f) { f.window_h = 700; }},
        Change{"a_transition_takes_over", [](FrameDraw& f) { f.auto_present = false; }}),
    [](const auto& info) { return info.param.name; });

TEST(SamePicture, AFrameDrawnTheSameWayShowsTheSamePicture) {
  // Two separate frames with equal contents must match, so the comparison cannot rest on
  // addresses.
  EXPECT_TRUE(shows_same_picture(a_frame(), a_frame()));
}

TEST(SamePicture, AFrameThatDrawsIntoATargetIsAlwaysDrawnAgain) {
  // The target keeps what earlier frames drew into it, so the same calls can change it again.
  FrameDraw f = a_frame();
  // The pair of commands switches to target 12 before the window's triangle and back to the screen
  // after it.
  DrawCmd into;
  into.kind = DrawCmd::Kind::Target;
  into.texture = 12;
  f.window.cmds.insert(f.window.cmds.begin(), into);
  into.texture = kScreenTexture;
  f.window.cmds.push_back(into);
  // The frame is compared with itself, so no difference in data can explain the result: the switch
  // to a target is enough.
  EXPECT_FALSE(shows_same_picture(f, f));
}

}  // namespace
}  // namespace hp
