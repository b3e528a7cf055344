/*
 * Builds an addition question with four shuffled answer buttons, a screen locker and a close
 * button, and ends it in one of two ways. A tapped button sets `otvet` and raises kCheckAnswer,
 * which compares it with the sum and raises one of the two closing events; the other ways out
 * raise kCloseFailed directly. Closing runs the caller's event if passed, removes the parts and
 * reports the result.
 */
#include "parental/captcha.h"

#include <algorithm>

#include "core/image_cache.h"
#include "core/screen_flow.h"
#include "input/screen_locker.h"
#include "parental/capBtn.h"
#include "runtime/color.h"
#include "runtime/number.h"
#include "services/analytics.h"
#include "ui/btn_close.h"
#include "ui/dialog_table.h"
#include "ui/text_image.h"

namespace hp {

namespace kit {
hp::captcha* captcha(Game& game, Entity& caller, double ev) {
  hp::captcha* q = create_entity<hp::captcha>(game, 512, 287.5);
  q->obj = caller.ref();
  q->ev = ev;
  return q;
}
}  // namespace kit

void captcha::on_create() {
  mtObj::on_create();
  Game& g = game<Game>();
  track_back_key = true;
  sprite_index = loadSprite(g, "UI/spr_dlg_base.png", "spr_frame_captcha");
  panel_ = loadSprite(g, "UI/spr_captcha_greybase.png", "spr_podklad");
  x = 512;
  y = 287.5;
  image_xscale = image_yscale = 1;
  depth = -100;
  // The report waits for a timer because `obj` is set only after create_entity returns, so the
  // caller's type is not known here.
  alarm[kReportOpen] = 1;

  locker = screen_locker::create_for(g, *this, kCloseFailed, -99)->ref();
  close_button = btn_close::create_for(g, *this, kCloseFailed, 5, 10)->ref();

  Random& rnd = g.random();
  num1 = static_cast<double>(rnd.irandom_range(0, 10));
  // The second number is capped by what is left up to 10, so the sum stays within the range the
  // wrong answers come from: 7 leaves at most 3.
  num2 = static_cast<double>(rnd.irandom_range(0, 10 - static_cast<int64_t>(num1)));
  num3 = num1 + num2;
  task_string = num_text(num1) + " + " + num_text(num2) + " = ?";

  std::vector<double> answers{num3};
  // Repeats are drawn again until four different numbers stand, so just one button carries the
  // sum.
  while (answers.size() < 4) {
    const double n = static_cast<double>(rnd.irandom_range(0, 10));
    if (std::find(answers.begin(), answers.end(), n) == answers.end()) answers.push_back(n);
  }
  // Shuffled twice, with the game's generator.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = answers.size() - 1; i > 0; --i)
      std::swap(answers[i], answers[static_cast<size_t>(rnd.irandom_range(0, i))]);
  for (size_t i = 0; i < answers.size(); ++i) {
    auto* b = create_entity<capBtn>(g, 350 + 110.0 * i, y + 100);
    b->depth = -101;
    b->num = answers[i];
    b->ind = num_text(answers[i]);
    b->question = ref();
  }
  // -1 is outside 0 to 10, so it matches no sum before a button is tapped.
  otvet = -1;
}

std::string captcha::caller_type() const {
  const Entity* caller = world().resolve(obj);
  return caller ? std::string(caller->type_name()) : std::string();
}

void captcha::on_timer(int n) {
  if (n == kReportOpen) send_event(game<Game>(), "other", "capcha", "enter", caller_type());
}

void captcha::on_user(int n) {
  if (n == kCloseFailed) close(false);
  if (n == kClosePassed) close(true);
  if (n == kCheckAnswer) user_event(num_eq(otvet, num3) ? kClosePassed : kCloseFailed);
}

void captcha::on_back_key() {
  user_event(kCloseFailed);
}

// This question is destroyed in the first loop with the others, yet `locker` and `close_button`
// are read afterwards, so destroy() must leave the object in place.
void captcha::remove_all() {
  Game& g = game<Game>();
  for (captcha* q : g.all<captcha>()) q->destroy();
  for (capBtn* b : g.all<capBtn>()) b->destroy();
  if (Entity* e = g.resolve(locker)) e->destroy();
  if (Entity* e = g.resolve(close_button)) e->destroy();
}

void captcha::close(bool passed) {
  Game& g = game<Game>();
  const std::string type = caller_type();  // before anything goes away
  // The caller acts while the question still exists; if the caller is gone its event is skipped,
  // but the result is still reported as passed.
  if (passed)
    if (Entity* caller = g.resolve(obj)) caller->user_event(static_cast<int>(ev));
  remove_all();
  send_event(g, "other", "capcha", "solve_capcha", type, passed ? "1" : "0");
}

void captcha::on_draw() {
  Game& g = game<Game>();
  draw_self();
  const double px = x + 15, py = y - 78.0 - 1.0 / 3.0;
  g.draw().sprite(panel_, 0, px, py, 0.7, 0.7);
  const Image* frame = g.images().get(sprite_index);
  if (!frame) return;
  // Measured once: laying the text out every frame would cost a shaping pass a frame.
  if (text_fit_ < 0)
    text_fit_ = text_scale_box(g, frame->width - 20, frame->height - 20, task_string);
  draw_text_scaled(g, text_, px, py, task_string, text_fit_ * image_xscale,
                   text_fit_ * image_yscale, rgb_to_blend(kDialogBlue), image_alpha);
}

void captcha::on_destroy() {
  text_.release(game<Game>());
  mtObj::on_destroy();
}

void captcha::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, ev, num1, num2, num3, task_string, otvet);
  HP_FIELDS_AS(f, field_ref, obj);
}

}  // namespace hp
