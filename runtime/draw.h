#pragma once
// The drawing API the entities draw through. Calls are recorded into the frame's draw list as
// triangles in target pixels: in the draw phase room coordinates go through the view onto the
// screen image; in post-draw and interface draw coordinates are window pixels; inside an
// offscreen target they are the target's pixels.
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/draw_list.h"
#include "runtime/image.h"

namespace hp {

struct View;

struct StripVertex {
  double x = 0, y = 0;
  uint32_t blend = 0xFFFFFF;  // blue-green-red
  double alpha = 1;
};

class Draw {
 public:
  explicit Draw(ImageStore* images) : images_(images) {}

  // Called by the world.
  void begin_frame(const View& view, int window_w, int window_h);
  void use_window_layer();  // from post-draw on
  FrameDraw& frame() { return frame_; }
  const FrameDraw& frame() const { return frame_; }

  // A picture's frame with its origin at (x, y), scaled (negative mirrors), rotated by `angle`
  // degrees counterclockwise about the origin, tinted by `blend`, with opacity `alpha`.
  void sprite(ImageId img, double frame, double x, double y, double xscale = 1, double yscale = 1,
              double angle = 0, uint32_t blend = 0xFFFFFF, double alpha = 1);
  // A picture's frame stretched over the rectangle (x, y, w, h); the origin is ignored.
  void sprite_stretched(ImageId img, double frame, double x, double y, double w, double h,
                        uint32_t blend = 0xFFFFFF, double alpha = 1);
  // Part of a picture's frame (source rectangle in its units) with its top-left at (x, y).
  void sprite_part(ImageId img, double frame, double left, double top, double w, double h,
                   double x, double y, double xscale = 1, double yscale = 1,
                   uint32_t blend = 0xFFFFFF, double alpha = 1);
  // The screen image (this frame's picture) at (x, y) in the current target's pixels, at its
  // own size when w or h is negative.
  void screen_image(double x, double y, double w = -1, double h = -1, double alpha = 1);
  // A raw texture stretched over a rectangle (captures and targets the game holds as images
  // go through sprite_stretched; this is for backend-made textures).
  void texture(TextureId tex, double x, double y, double w, double h, uint32_t blend = 0xFFFFFF,
               double alpha = 1);
  void rect(double x1, double y1, double x2, double y2, uint32_t blend, double alpha = 1,
            bool outline = false);
  // A triangle strip with a colour per vertex.
  void triangle_strip(std::span<const StripVertex> vertices);
  // Triangles (three vertices each) textured from a picture's frame, u/v in its units (its
  // pixels, unless it is a finer picture).
  struct TexVertex {
    double x = 0, y = 0, u = 0, v = 0;
    uint32_t blend = 0xFFFFFF;
    double alpha = 1;
  };
  void textured_triangles(ImageId img, double frame, std::span<const TexVertex> vertices);
  // Fills the whole current target.
  void clear(uint32_t blend, double alpha = 1);
  void set_blend_enabled(bool on);
  // Draws into an offscreen target (an image made by ImageStore::create_target) until reset.
  void set_target(ImageId target);
  void reset_target();
  // The horizontal blur shader: strength "blur_lvl" and texel step "pixel_size"; 0 turns it off.
  void set_blur(double blur_lvl, double pixel_size);
  void reset_blur() { set_blur(0, 0); }

  // The current transform from drawing coordinates to target pixels.
  double scale_x() const { return sx_; }
  double scale_y() const { return sy_; }

 private:
  DrawLayer& layer() { return *layer_; }
  void push_triangles(TextureId tex, const Vertex* v, size_t n);
  // An axis-aligned quad from (x0, y0) to (x1, y1) in drawing coordinates.
  void push_quad(TextureId tex, double x0, double y0, double x1, double y1, Rgba color,
                 double u0, double v0, double u1, double v1);
  void map(double x, double y, float& px, float& py) const {
    px = static_cast<float>((x - ox_) * sx_);
    py = static_cast<float>((y - oy_) * sy_);
  }

  ImageStore* images_;
  FrameDraw frame_;
  DrawLayer* layer_ = &frame_.screen;
  // The layer's own transform, kept while drawing into a target.
  double ox_ = 0, oy_ = 0, sx_ = 1, sy_ = 1;
  double layer_ox_ = 0, layer_oy_ = 0, layer_sx_ = 1, layer_sy_ = 1;
  bool in_target_ = false;
};

}  // namespace hp
