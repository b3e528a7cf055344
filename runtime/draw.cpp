/*
 * Records drawing calls as commands and vertices in target pixels, without rasterising anything. A
 * frame starts with begin_frame, which empties both layers and takes offset and scale from the
 * view; use_window_layer later moves recording to the window layer with an identity transform.
 * Shapes are mapped through the current transform and end in push_triangles, while clear, blend,
 * target and blur changes join the same command list, so their order against the shapes is kept.
 */
#include "runtime/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/color.h"
#include "runtime/world.h"

namespace hp {

void Draw::begin_frame(const View& view, int window_w, int window_h) {
  frame_.screen.clear();
  frame_.window.clear();
  frame_.port_w = view.port_w;
  frame_.port_h = view.port_h;
  frame_.window_w = window_w;
  frame_.window_h = window_h;
  // A transition may have turned this off last frame, so it is set again for each frame.
  frame_.auto_present = true;
  layer_ = &frame_.screen;
  layer_ox_ = view.x;
  layer_oy_ = view.y;
  // A 480-unit view on a 960-pixel port gives 2 pixels a unit; an empty view falls back to 1
  // instead of dividing by zero.
  layer_sx_ = view.w > 0 ? view.port_w / view.w : 1;
  layer_sy_ = view.h > 0 ? view.port_h / view.h : 1;
  ox_ = layer_ox_;
  oy_ = layer_oy_;
  sx_ = layer_sx_;
  sy_ = layer_sy_;
  in_target_ = false;
}

void Draw::use_window_layer() {
  // This must come before layer_ changes, so that the command closing the target lands in the
  // layer that opened it.
  if (in_target_) reset_target();
  layer_ = &frame_.window;
  layer_ox_ = layer_oy_ = 0;
  layer_sx_ = layer_sy_ = 1;
  ox_ = oy_ = 0;
  sx_ = sy_ = 1;
}

// v must not point into the layer's own vertices, because the insert may reallocate them; the
// callers here pass local arrays.
void Draw::push_triangles(TextureId tex, const Vertex* v, size_t n) {
  DrawLayer& l = layer();
  // Consecutive triangles from one texture share a command.
  if (!l.cmds.empty()) {
    // Two quads in a row from one texture become one command with a count of 12. A blend, clear,
    // target or blur command between them ends the run and so keeps its place.
    DrawCmd& last = l.cmds.back();
    if (last.kind == DrawCmd::Kind::Triangles && last.texture == tex &&
        last.first + last.count == l.vertices.size()) {
      l.vertices.insert(l.vertices.end(), v, v + n);
      last.count += static_cast<uint32_t>(n);
      return;
    }
  }
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Triangles;
  cmd.texture = tex;
  cmd.first = static_cast<uint32_t>(l.vertices.size());
  cmd.count = static_cast<uint32_t>(n);
  l.vertices.insert(l.vertices.end(), v, v + n);
  l.cmds.push_back(cmd);
}

void Draw::push_quad(TextureId tex, double x0, double y0, double x1, double y1, Rgba color,
                     double u0, double v0, double u1, double v1) {
  Vertex q[4];
  map(x0, y0, q[0].x, q[0].y);
  map(x1, y0, q[1].x, q[1].y);
  map(x1, y1, q[2].x, q[2].y);
  map(x0, y1, q[3].x, q[3].y);
  const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    q[i].u = static_cast<float>(us[i]);
    q[i].v = static_cast<float>(vs[i]);
    q[i].color = color;
  }
  // The two triangles share the diagonal from q[0] to q[2]. Corners swapped by a negative scale
  // keep their texture coordinates, which is what mirrors the picture.
  const Vertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
  push_triangles(tex, tri, 6);
}

namespace {

// Texture pixels a unit of a frame, across and down: exact for each axis, so a picture whose
// pixels do not divide evenly still ends on its last pixel.
double pixels_a_unit_across(const Image& img, const ImageFrame& f) {
  return f.w > 0 && img.width > 0 ? static_cast<double>(f.w) / img.width : 1;
}
double pixels_a_unit_down(const Image& img, const ImageFrame& f) {
  return f.h > 0 && img.height > 0 ? static_cast<double>(f.h) / img.height : 1;
}

const ImageFrame* frame_of(const Image& img, double frame) {
  if (img.frames.empty()) return nullptr;
  const int n = static_cast<int>(img.frames.size());
  // With 4 frames, 5.7 floors to 5 and picks 1; -0.5 floors to -1, stays -1 after the remainder
  // and becomes 3 below.
  int i = static_cast<int>(std::floor(frame)) % n;
  if (i < 0) i += n;
  return &img.frames[i];
}

}  // namespace

void Draw::sprite(ImageId id, double frame, double x, double y, double xscale, double yscale,
                  double angle, uint32_t blend, double alpha) {
  const Image* img = images_->get(id);
  if (!img) return;
  sprite_part(id, frame, 0, 0, img->width, img->height, x, y, xscale, yscale, blend, alpha);
  if (angle == 0) return;
  // Rotation: redo the last quad about the origin. Rare enough to keep the common path simple.
  DrawLayer& l = layer();
  if (l.vertices.size() < 6) return;
  const double rad = angle * std::numbers::pi / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  float px, py;
  map(x, y, px, py);
  for (size_t i = l.vertices.size() - 6; i < l.vertices.size(); ++i) {
    Vertex& v = l.vertices[i];
    // Work in room units so that an unequal view scale still rotates a true shape.
    const double dx = (v.x - px) / sx_, dy = (v.y - py) / sy_;
    // y grows downward: counterclockwise on screen.
    const double rx = dx * c + dy * s, ry = -dx * s + dy * c;
    // At 90 degrees c is 0 and s is 1, so an offset of (10, 0) to the right becomes (0, -10),
    // above the origin.
    v.x = static_cast<float>(px + rx * sx_);
    v.y = static_cast<float>(py + ry * sy_);
  }
}

void Draw::sprite_part(ImageId id, double frame, double left, double top, double w, double h,
                       double x, double y, double xscale, double yscale, uint32_t blend,
                       double alpha) {
  const Image* img = images_->get(id);
  if (!img) return;
  const ImageFrame* f = frame_of(*img, frame);
  if (!f || f->tex_w <= 0 || f->tex_h <= 0) return;
  // The part keeps its place within the whole picture, whose origin sits at (x, y): with xorigin
  // 50, left 20 and xscale 2, the left edge is at x - 60.
  const double x0 = x + (left - img->xorigin) * xscale;
  const double y0 = y + (top - img->yorigin) * yscale;
  const double x1 = x0 + w * xscale, y1 = y0 + h * yscale;
  // The source rectangle is in units; a finer or coarser picture has other pixels a unit.
  const double dx = pixels_a_unit_across(*img, *f), dy = pixels_a_unit_down(*img, *f);
  const double u0 = (f->x + left * dx) / f->tex_w, v0 = (f->y + top * dy) / f->tex_h;
  const double u1 = (f->x + (left + w) * dx) / f->tex_w, v1 = (f->y + (top + h) * dy) / f->tex_h;
  push_quad(f->texture, x0, y0, x1, y1, blend_to_rgba(blend, alpha), u0, v0, u1, v1);
}

void Draw::sprite_stretched(ImageId id, double frame, double x, double y, double w, double h,
                            uint32_t blend, double alpha) {
  const Image* img = images_->get(id);
  if (!img || img->width <= 0 || img->height <= 0) return;
  // Stretching ignores the origin: place the top-left corner at (x, y).
  const double xs = w / img->width, ys = h / img->height;
  // Adding the scaled origin cancels the one sprite_part subtracts: with width 100, xorigin 50 and
  // w 300, it adds 150 and then loses 150.
  sprite_part(id, frame, 0, 0, img->width, img->height, x + img->xorigin * xs,
              y + img->yorigin * ys, xs, ys, blend, alpha);
}

void Draw::texture(TextureId tex, double x, double y, double w, double h, uint32_t blend,
                   double alpha) {
  push_quad(tex, x, y, x + w, y + h, blend_to_rgba(blend, alpha), 0, 0, 1, 1);
}

void Draw::screen_image(double x, double y, double w, double h, double alpha) {
  // One negative size replaces both. Dividing by the scale undoes the one map applies: 960 port
  // pixels at scale 2 become 480 units and come out as 960 again.
  if (w < 0 || h < 0) {
    w = frame_.port_w / sx_;
    h = frame_.port_h / sy_;
  }
  texture(kScreenTexture, x, y, w, h, 0xFFFFFF, alpha);
}

void Draw::rect(double x1, double y1, double x2, double y2, uint32_t blend, double alpha,
                bool outline) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (outline) {
    // At scale 2 this is 0.5 units; the 1e-9 floor avoids dividing by zero. The four calls pass
    // outline as false, so the recursion stops after one level.
    const double t = 1.0 / std::max(1e-9, sx_);  // one target pixel
    rect(x1, y1, x2, y1 + t, blend, alpha, false);
    rect(x1, y2 - t, x2, y2, blend, alpha, false);
    rect(x1, y1, x1 + t, y2, blend, alpha, false);
    rect(x2 - t, y1, x2, y2, blend, alpha, false);
    return;
  }
  push_quad(kNoTexture, x1, y1, x2, y2, blend_to_rgba(blend, alpha), 0, 0, 1, 1);
}

void Draw::triangle_strip(std::span<const StripVertex> vs) {
  // Fewer than three vertices make no triangle, and the unsigned size() - 2 below would wrap
  // around.
  if (vs.size() < 3) return;
  std::vector<Vertex> tris;
  tris.reserve((vs.size() - 2) * 3);
  auto conv = [&](const StripVertex& s) {
    Vertex v;
    map(s.x, s.y, v.x, v.y);
    v.color = blend_to_rgba(s.blend, s.alpha);
    return v;
  };
  for (size_t i = 2; i < vs.size(); ++i) {
    tris.push_back(conv(vs[i - 2]));
    tris.push_back(conv(vs[i - 1]));
    tris.push_back(conv(vs[i]));
  }
  push_triangles(kNoTexture, tris.data(), tris.size());
}

void Draw::textured_triangles(ImageId id, double frame, std::span<const TexVertex> vs) {
  const Image* img = images_->get(id);
  if (!img) return;
  const ImageFrame* f = frame_of(*img, frame);
  if (!f || f->tex_w <= 0 || f->tex_h <= 0) return;
  std::vector<Vertex> tris;
  tris.reserve(vs.size());
  const double dx = pixels_a_unit_across(*img, *f), dy = pixels_a_unit_down(*img, *f);
  for (const TexVertex& t : vs) {
    Vertex v;
    map(t.x, t.y, v.x, v.y);
    v.u = static_cast<float>((f->x + t.u * dx) / f->tex_w);
    v.v = static_cast<float>((f->y + t.v * dy) / f->tex_h);
    v.color = blend_to_rgba(t.blend, t.alpha);
    tris.push_back(v);
  }
  // Drops an unfinished last triangle, 8 vertices becoming 6: leftovers would shift the grouping
  // by three of whatever is merged into the same command.
  tris.resize(tris.size() - tris.size() % 3);
  push_triangles(f->texture, tris.data(), tris.size());
}

void Draw::clear(uint32_t blend, double alpha) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Clear;
  cmd.color = blend_to_rgba(blend, alpha);
  layer().cmds.push_back(cmd);
}

void Draw::set_blend_enabled(bool on) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Blend;
  cmd.flag = on;
  layer().cmds.push_back(cmd);
}

// Targets do not nest: a second call switches straight to the new target, and reset_target returns
// to the layer, not to the first one. An unknown image or one without frames leaves the current
// target in force.
void Draw::set_target(ImageId target) {
  const Image* img = images_->get(target);
  if (!img || img->frames.empty()) return;
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Target;
  cmd.texture = img->frames[0].texture;
  layer().cmds.push_back(cmd);
  in_target_ = true;
  ox_ = oy_ = 0;
  sx_ = sy_ = 1;
}

void Draw::reset_target() {
  // Outside a target nothing is recorded, so a second reset adds no command.
  if (!in_target_) return;
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Target;
  cmd.texture = kScreenTexture;
  layer().cmds.push_back(cmd);
  in_target_ = false;
  ox_ = layer_ox_;
  oy_ = layer_oy_;
  sx_ = layer_sx_;
  sy_ = layer_sy_;
}

void Draw::set_blur(double blur_lvl, double pixel_size) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Blur;
  cmd.a = static_cast<float>(blur_lvl);
  cmd.b = static_cast<float>(pixel_size);
  layer().cmds.push_back(cmd);
}

}  // namespace hp
