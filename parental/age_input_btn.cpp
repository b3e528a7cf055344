#include "parental/age_input_btn.h"

#include "parental/age_gate.h"
#include "parental/age_input_list.h"
#include "runtime/color.h"
#include "ui/text_image.h"

namespace hp {

namespace {

constexpr double kHalfW = 75, kHalfH = 32;  // the touch area around the button's centre
constexpr double kTextInset = 45;           // Cancel's text starts, OK's ends, this far out

}  // namespace

void age_input_btn::on_create() {
  mtObj::on_create();
  mt_enable = false;
  alarm[kEnableTouch] = 5;
}

void age_input_btn::on_timer(int n) {
  if (n == kEnableTouch) mt_enable = true;
}

void age_input_btn::on_press() {
  if (held) return;
  held = true;
  auto* l = dynamic_cast<age_input_list*>(world().resolve(list));
  if (!l) return;
  if (ok) {
    l->ok();
  } else {
    l->cancel();
  }
}

std::optional<Rect> age_input_btn::bbox() const {
  return Rect{x - kHalfW, y - kHalfH, x + kHalfW, y + kHalfH};
}

bool age_input_btn::point_on(double px, double py, bool) const {
  return bbox()->contains(px, py);
}

void age_input_btn::on_draw() {
  const Image* img = world().images().get(text_image);
  if (!img) return;
  // Cancel's text begins kTextInset left of the centre; OK's ends kTextInset right of it.
  const double left = ok ? x + kTextInset - img->width : x - kTextInset;
  world().draw().sprite(text_image, 0, left + img->xorigin, y, 1, 1, 0, rgb_to_blend(kAgeGateBlue),
                        image_alpha);
}

void age_input_btn::on_destroy() {
  release_text_image(game<Game>(), text_image);
  mtObj::on_destroy();
}

void age_input_btn::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, ok, held);
  HP_FIELDS_AS(f, field_ref, list);
}

}  // namespace hp
