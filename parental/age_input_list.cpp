/*
 * Runs a scrolling year picker whose whole state is a pixel offset and a speed. The window creates
 * it, sets its reference and then calls open, which places the start row and makes the two
 * buttons. While a finger holds the list, on_step turns its movement into speed; on release,
 * release_hold plans a glide that ends on a row, and on_step plays it out. The centre row is
 * derived from the offset in each step, and OK hands its age to the window before the list
 * destroys itself.
 */
#include "parental/age_input_list.h"

#include <algorithm>
#include <cmath>

#include "parental/age_gate.h"
#include "parental/age_input_btn.h"
#include "parental/age_input_window.h"
#include "runtime/color.h"
#include "runtime/draw.h"
#include "ui/text_image.h"

namespace hp {

namespace {

// On a first opening, rows 0 to 13 are ages 0 to 13, row 14 is the placeholder, and row 15 is age
// 14, up to row 121 for age 120.
constexpr int kPlaceholderRow = 14;
// A tap lies at most 100 pixels from the centre, which rounds to one row of 80, so a tap moves the
// list by one row at most.
constexpr double kPressHalfW = 90, kPressHalfH = 100;
constexpr double kDragSlop = 10;
constexpr double kTitleAbove = 180;
constexpr double kButtonsOut = 85, kButtonsBelow = 155;
// The rows show through a window 90 each side of the centre and 90 above and below a point 15
// under it, fading out over its last 20 pixels.
constexpr double kClipHalfW = 90, kClipHalfH = 90, kClipDown = 15, kSoftEdge = 20;
constexpr uint32_t kGreyRow = 0x9A9AA2;
constexpr uint32_t kVeil = 0x6E6A73;

// Opacity by distance from the nearer edge: 0 on it or outside, 0.5 at 10 pixels inside, 1 from 20
// pixels on.
double fade(double v, double lo, double hi) {
  return std::clamp(std::min(v - lo, hi - v) / kSoftEdge, 0.0, 1.0);
}

// A picture drawn through a clip rectangle whose edges fade out: the visible part is cut into
// cells at the fade's bends, each corner carrying the product of the two fades.
void draw_soft_clipped(Game& g, ImageId img, double x, double y, uint32_t blend, const Rect& clip) {
  const Image* im = g.images().get(img);
  if (!im) return;
  const double left = x - im->xorigin, top = y - im->yorigin;
  const Rect r{std::max(left, clip.left), std::max(top, clip.top),
               std::min(left + im->width, clip.right), std::min(top + im->height, clip.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Splits a span where the fade changes slope, as opacity is blended evenly between corners. With
  // a clip from -90 to 90 the bends are -70 and 70: a picture from -60 to 60 stays one piece, one
  // from -80 to 80 becomes three.
  const auto cuts = [](double a, double b, double lo, double hi) {
    std::vector<double> out{a};
    for (double c : {lo + kSoftEdge, hi - kSoftEdge})
      if (c > a && c < b) out.push_back(c);
    out.push_back(b);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto xs = cuts(r.left, r.right, clip.left, clip.right);
  const auto ys = cuts(r.top, r.bottom, clip.top, clip.bottom);
  std::vector<Draw::TexVertex> v;
  const auto corner = [&](double px, double py) {
    return Draw::TexVertex{
        px,       py,    px - left,
        py - top, blend, fade(px, clip.left, clip.right) * fade(py, clip.top, clip.bottom)};
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      const auto a = corner(xs[i], ys[j]), b = corner(xs[i + 1], ys[j]);
      const auto c = corner(xs[i], ys[j + 1]), d = corner(xs[i + 1], ys[j + 1]);
      v.insert(v.end(), {a, b, c, b, d, c});
    }
  g.draw().textured_triangles(img, 0, v);
}

}  // namespace

void age_input_list::on_create() {
  mtObj::on_create();
  Game& g = game<Game>();
  sprite_index = g.images().sprite("spr_age_backdrop");
  image_xscale = 900;
  image_yscale = 500;
  panel_ = g.images().sprite("spr_age_list");
}

// The window reference must be set before this call, since the texts are read through it; without
// a window they are loaded afresh.
void age_input_list::open(bool first, double chosen_age) {
  Game& g = game<Game>();
  year_ = current_year(g);
  first_choose = first;
  total_years = first ? 121 : 120;
  // The start row in pixels is the offset: 14 * 80 = 1120 for the placeholder, 2400 for a chosen
  // age of 30.
  const double start_row = first ? kPlaceholderRow : std::clamp(chosen_age, 0.0, total_years);
  offset = start_row * space;
  speed = 0;
  age = start_row;
  const auto* w = dynamic_cast<age_input_window*>(g.resolve(window));
  const AgeGateTexts texts = w ? w->texts : age_gate_texts(g.g.current_mod);
  title_ = _text_to_sprite(g, texts.title, 60, 5, 300);
  const auto make_button = [&](bool ok, double bx, const std::string& text, int style) {
    auto* b = g.create_at_depth<age_input_btn>(bx, y + kButtonsBelow, depth - 1);
    b->ok = ok;
    b->list = ref();
    b->text_image = _text_to_sprite(g, text, 30, style, 300);
    return b->ref();
  };
  btn_cancel = make_button(false, x - kButtonsOut, texts.cancel, 4);
  btn_ok = make_button(true, x + kButtonsOut, texts.ok, 5);
}

std::string age_input_list::row_text(int row) const {
  const double a = row_age(row);
  return a < 0 ? std::string("----") : std::to_string(year_ - static_cast<int>(a));
}

// Rows after the placeholder are shifted by one, so row 15 gives 14; a later opening has no
// placeholder and row and age are equal.
double age_input_list::row_age(int row) const {
  if (!first_choose || row < kPlaceholderRow) return row;
  return row == kPlaceholderRow ? -1 : row - 1;
}

bool age_input_list::can_take() const {
  // The exact test against 0 works because a glide ends by assigning 0 to the speed, not by
  // approaching it.
  return !held && speed == 0 && row_age(static_cast<int>(age)) >= 0;
}

void age_input_list::cancel() {
  destroy();
}

void age_input_list::ok() {
  // A refused OK leaves the list open, with nothing handed over.
  if (!can_take()) return;
  if (auto* w = dynamic_cast<age_input_window*>(world().resolve(window)))
    w->take_age(row_age(static_cast<int>(age)));
  destroy();
}

void age_input_list::on_press() {
  const bool inside =
      std::fabs(mt_mouse_x - x) <= kPressHalfW && std::fabs(mt_mouse_y - y) <= kPressHalfH;
  if (held || !inside) return;
  // Catching a gliding list also stops it: from the next step the finger's movement replaces the
  // glide's speed.
  held = true;
  dragged = false;
  start_x = mt_mouse_x;
  start_y = last_y = mt_mouse_y;
}

void age_input_list::on_release_anywhere() {
  if (held) release_hold();
}

// Plans the final glide. A tap 70 pixels below the centre at offset 1120 asks for 10 frames (90
// pixels); settle prefers 9 (72 pixels), moves the offset to 1128 and sets speed 18, so the list
// stops at 1200, row 15.
void age_input_list::release_hold() {
  held = false;
  age_list::Motion m{offset, speed, 0, total_years * space};
  const int frames =
      dragged ? age_list::flick_frames(speed, offset) : age_list::tap_frames(start_y - y);
  age_list::settle(m, frames);
  offset = m.offset;
  speed = m.speed;
}

void age_input_list::on_step() {
  const double last = total_years * space;
  if (held) {
    // Moving the finger up scrolls to later rows. 10 pixels give speed 20, of which the step below
    // applies 18, so the rows run ahead of the finger.
    speed = 2 * (last_y - mt_mouse_y);
    last_y = mt_mouse_y;
    // At either end the outward speed is dropped, so a release there starts no flick past the
    // bound.
    if ((offset <= 0 && speed < 0) || (offset >= last && speed > 0)) speed = 0;
    // Once set, this stays until the next press: a finger that returns to its starting point still
    // ends a drag, not a tap.
    if (std::hypot(mt_mouse_x - start_x, mt_mouse_y - start_y) > kDragSlop) dragged = true;
  }
  age_list::Motion m{offset, speed, 0, last};
  age_list::step(m);
  offset = m.offset;
  speed = m.speed;
  age = age_list::centre_row(offset);
}

void age_input_list::on_draw() {
  Game& g = game<Game>();
  Draw& d = g.draw();
  d.sprite(sprite_index, 0, x, y, image_xscale, image_yscale, 0, rgb_to_blend(kVeil), 0.55);
  d.sprite(panel_, 0, x, y);
  d.sprite(title_, 0, x, y - kTitleAbove, 1, 1, 0, rgb_to_blend(kAgeGateInk));
  draw_rows();
  d.rect(x - 70, y - 41 - 2, x + 68, y - 41 + 2, c_black);
  d.rect(x - 70, y + 40 - 2, x + 68, y + 40 + 2, c_black);
}

void age_input_list::draw_rows() {
  Game& g = game<Game>();
  auto* w = dynamic_cast<age_input_window*>(g.resolve(window));
  if (!w) return;
  const Rect clip{x - kClipHalfW, y + kClipDown - kClipHalfH, x + kClipHalfW,
                  y + kClipDown + kClipHalfH};
  const int centre = static_cast<int>(age);
  // The centre row is at most 40 pixels off the middle, so a third row would be at least 200 away,
  // well beyond the clip.
  for (int row = std::max(0, centre - 2); row <= std::min<int>(total_years, centre + 2); ++row) {
    // These pictures belong to the window's cache, which frees them, so the list releases only its
    // title.
    const ImageId img = w->years.image(g, row_text(row));
    if (img == kNoImage) continue;
    text_sprite_align(g, img, 1, 1);
    const uint32_t colour = row == centre ? c_black : rgb_to_blend(kGreyRow);
    draw_soft_clipped(g, img, x, y + row * space - offset, colour, clip);
  }
}

void age_input_list::on_destroy() {
  Game& g = game<Game>();
  release_text_image(g, title_);
  // The buttons go with the list however it is closed, by OK, Cancel or the window's own end.
  for (EntityRef r : {btn_cancel, btn_ok})
    if (Entity* e = g.resolve(r)) e->destroy();
  mtObj::on_destroy();
}

void age_input_list::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, space, first_choose, total_years, offset, speed, age, held, start_x, start_y, last_y,
            dragged);
  HP_FIELDS_AS(f, field_ref, window, btn_cancel, btn_ok);
  f["rows"] = [&] {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r <= static_cast<int>(total_years); ++r) rows.push_back(row_text(r));
    return rows;
  }();
}

}  // namespace hp
