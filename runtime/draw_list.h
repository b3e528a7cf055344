#pragma once
// One frame's drawing as plain data. The runtime turns every draw call into textured or
// coloured triangles in target pixels; a backend only rasterises the list (at once in a window,
// on demand for headless screenshots and captures).
#include <cstdint>
#include <vector>

#include "runtime/color.h"

namespace hp {

// A backend's texture. kNoTexture draws untextured; kScreenTexture is the screen image (the
// port-sized picture of the current frame), which the transitions draw by hand.
using TextureId = int32_t;
inline constexpr TextureId kNoTexture = -1;
inline constexpr TextureId kScreenTexture = -2;

struct Vertex {
  float x = 0, y = 0;  // target pixels
  Rgba color;          // modulates the texture
  float u = 0, v = 0;  // normalised texture coordinates
  friend bool operator==(const Vertex&, const Vertex&) = default;
};

struct DrawCmd {
  enum class Kind : uint8_t {
    Triangles,  // `count` vertices from `first`, three per triangle, from `texture`
    Clear,      // fill the whole target with `color`
    Blend,      // blending on (`flag`) or off: off replaces the target's pixels, alpha included
    Target,     // draw into `texture` (an offscreen target) or, with kScreenTexture, back to
                // the list's own target
    Blur,       // the horizontal blur for the following textured draws: strength `a` (0 turns
                // it off) and texel step `b`
  };
  Kind kind = Kind::Triangles;
  TextureId texture = kNoTexture;
  uint32_t first = 0, count = 0;
  Rgba color;
  bool flag = true;
  float a = 0, b = 0;
  friend bool operator==(const DrawCmd&, const DrawCmd&) = default;
};

struct DrawLayer {
  std::vector<DrawCmd> cmds;
  std::vector<Vertex> vertices;
  void clear() {
    cmds.clear();
    vertices.clear();
  }
  friend bool operator==(const DrawLayer&, const DrawLayer&) = default;
};

// Everything a backend needs to show one frame.
struct FrameDraw {
  int port_w = 0, port_h = 0;      // the screen image's size (the port)
  int window_w = 0, window_h = 0;  // the window's size as the game lays it out
  DrawLayer screen;                // drawn into the screen image (draw and end of draw)
  DrawLayer window;                // drawn on the window over it (post-draw, interface draw)
  // When true the backend first shows the screen image centred in the window; a transition
  // turns this off and draws the screen image itself.
  bool auto_present = true;
  friend bool operator==(const FrameDraw&, const FrameDraw&) = default;
};

// Whether `next` shows exactly the picture `shown` did, so a backend that still shows `shown`
// need not draw it again: the same calls with the same pictures, places, colours and opacity,
// and no offscreen target drawn in either (a target keeps what earlier frames drew into it,
// so the same calls need not give the same picture). Textures are never changed in place and
// their ids are never reused, so the same id is the same picture.
inline bool shows_same_picture(const FrameDraw& shown, const FrameDraw& next) {
  const auto draws_offscreen = [](const DrawLayer& l) {
    for (const DrawCmd& c : l.cmds)
      if (c.kind == DrawCmd::Kind::Target) return true;
    return false;
  };
  if (draws_offscreen(shown.screen) || draws_offscreen(shown.window)) return false;
  return shown == next;
}

}  // namespace hp
