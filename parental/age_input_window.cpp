/*
 * Holds the chosen age and decides what a confirmation does with it. A press in the year box opens
 * the list, whose OK comes back through take_age and clears the start flag; until then, confirming
 * only opens the list. Once a year is chosen, confirm passes the age to the ad service if there is
 * one, sends two events, resumes the audio, changes to the menu and destroys the window. The
 * window owns its list, button and link, and takes them down with it.
 */
#include "parental/age_input_window.h"

#include <cmath>

#include "parental/age_gate.h"
#include "parental/age_input_confirm.h"
#include "parental/age_input_controller.h"
#include "parental/age_input_link.h"
#include "parental/age_input_list.h"
#include "runtime/color.h"
#include "runtime/number.h"
#include "core/ad_service.h"
#include "services/analytics.h"
#include "ui/text_image.h"

namespace hp {

namespace {

// The year box, around the window's centre.
constexpr double kBoxHalfW = 150, kBoxHalfH = 100;
constexpr double kRequestAbove = 180;
constexpr double kConfirmBelow = 140;

}  // namespace

void age_input_window::on_create() {
  mtObj::on_create();
  Game& g = game<Game>();
  g.audio().pause_all();
  send_event(g, "ads_counter", "age_gate", "age_request");
  press = false;
  start = true;
  blink = 0;
  age = 0;
  // A small white picture stretched over everything, so the page covers any screen shape.
  sprite_index = g.images().sprite("spr_age_backdrop");
  image_xscale = 900;
  image_yscale = 500;
  frame_ = g.images().sprite("spr_age_frame");
  texts = age_gate_texts(g.g.current_mod);
  request_ = _text_to_sprite(g, texts.request, 30, 6, 800);

  auto* c = g.create_at_depth<age_input_confirm>(x, y + kConfirmBelow, depth - 1);
  c->text_image = _text_to_sprite(g, texts.confirm, 30, 6, 300);
  c->window = ref();
  confirm_button = c->ref();

  auto* l = g.create_at_depth<age_input_link>(0, 0, depth - 1);
  l->sprite_index = _text_to_sprite(g, texts.link, 20, 22, 300);
  const Image* img = g.images().get(l->sprite_index);
  const double xorigin = img ? img->xorigin : 0;
  // Adding the picture's origin puts its left edge, not its origin, 20 pixels from the view's left
  // side; a picture that can't be found counts as origin 0.
  l->x = g.g.view_x + 20 + xorigin;
  l->y = g.g.view_y + 20;
  link = l->ref();
}

void age_input_window::on_press() {
  const bool in_box =
      std::fabs(mt_mouse_x - x) <= kBoxHalfW && std::fabs(mt_mouse_y - y) <= kBoxHalfH;
  // One press opens one list: the flag stays set until the finger is lifted, wherever that
  // happens.
  if (press || !in_box) return;
  press = true;
  open_list();
}

void age_input_window::on_release_anywhere() {
  press = false;
}

void age_input_window::open_list() {
  Game& g = game<Game>();
  if (g.resolve(list) || g.exists<age_input_list>()) return;
  // Two levels nearer than the window, so the list also covers the confirm button and the link,
  // which are one level nearer.
  auto* l = g.create_at_depth<age_input_list>(x, y, depth - 2);
  // Has to precede open, which takes its texts from this window.
  l->window = ref();
  l->open(start, age);
  list = l->ref();
}

void age_input_window::take_age(double chosen) {
  age = chosen;
  // From here on the frame stops pulsing, the year replaces the dashes and confirm goes through.
  start = false;
}

void age_input_window::confirm() {
  Game& g = game<Game>();
  if (start) {
    open_list();
    return;
  }
  if (g.ads) g.ads->set_age(age);
  send_event(g, "ads_counter", "age_gate", "age_input", age);
  // The limit itself is excluded: 13 sends "false", 14 sends "true".
  send_event(g, "ads_counter", "age_gate", "adult", age > 13 ? "true" : "false");
  g.audio().resume_all();
  // Without a controller the window changes the screen itself, so the gate can still be left.
  if (auto* controller = g.first<age_input_controller>()) {
    controller->goto_menu();
  } else {
    g.room_goto(rm_menu);
  }
  destroy();
}

void age_input_window::on_step() {
  // The phase is in radians, so a full pulse takes about 31 steps.
  if (start) blink += 0.2;
}

void age_input_window::on_draw() {
  Game& g = game<Game>();
  Draw& d = g.draw();
  draw_self();
  // Two lines framing the year row.
  d.rect(x - 80, y - 51 - 2.5, x + 78, y - 51 + 2.5, c_black);
  d.rect(x - 80, y + 50 - 2.5, x + 78, y + 50 + 2.5, c_black);
  const double pulse = start ? 0.5 + 0.5 * std::sin(blink) : 1;
  d.sprite(frame_, 0, x, y, 1, 1, 0, c_white, pulse);
  d.sprite(request_, 0, x, y - kRequestAbove, 1, 1, 0, rgb_to_blend(kAgeGateInk));
  const std::string year = start ? "----" : num_text(current_year(g) - age);
  if (const ImageId img = years.image(g, year); img != kNoImage) {
    text_sprite_align(g, img, 1, 1);
    d.sprite(img, 0, x, y, 1, 1, 0, c_black);
  }
}

void age_input_window::on_destroy() {
  Game& g = game<Game>();
  // The list draws its rows from this window's year cache, so it is destroyed before the cache is
  // released.
  for (EntityRef r : {list, confirm_button, link})
    if (Entity* e = g.resolve(r)) e->destroy();
  release_text_image(g, request_);
  years.release(g);
  mtObj::on_destroy();
}

void age_input_window::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  f["start"] = start;
  f["age"] = age;
  f["press"] = press;
  f["blink"] = blink;
  f["confirm"] = field_ref(confirm_button);
  f["link"] = field_ref(link);
  f["list"] = field_ref(list);
}

}  // namespace hp
