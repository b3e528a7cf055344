/*
 * Draws one flag of the language grid and acts on its click. lang_control::build_grid creates the
 * button and fills in its state, and the network recheck later refreshes online. The download flag
 * decides the click: without it the language is chosen at once, otherwise the pack is requested
 * through lang_control, which removes these buttons once the download starts.
 */
#include "language/btn_lang.h"

#include <cmath>

#include "core/image_cache.h"
#include "language/lang_control.h"
#include "language/lang_events.h"
#include "runtime/color.h"
#include "ui/dlg.h"

namespace hp {

namespace {

constexpr double kMarkOffset = 80;
// The flags are drawn at this size so that rows 90 apart keep a gap between them.
constexpr double kFlagScale = 0.8;
constexpr double kGlowStep = 0.06;
constexpr double kGlowOffset = 4;
constexpr uint32_t kGlowColor = rgb_to_blend(0xC0C0C0);

}  // namespace

void btn_lang::on_create() {
  btn::on_create();
  // The grid keeps its own layout on every screen shape.
  btn_auto_align = false;
  image_xscale = image_yscale = kFlagScale;
}

void btn_lang::set_locale(const std::string& code) {
  Game& g = game<Game>();
  locale = code;
  sprite_index = loadSprite(g, "lang/spr_lang_" + code + ".png", "spr_lang_" + code);
}

ImageId btn_lang::look(const char* which) {
  // Loaded only when first drawn: most flags never glow, and grey only while offline.
  const std::string name = "spr_lang_" + locale + "_" + which;
  return loadSprite(game<Game>(), "lang/" + name + ".png", name);
}

void btn_lang::on_press() {
  btn::on_press();
  // A press is the user's own choice, so on_complete must not report the language as picked
  // automatically.
  game<Game>().g.auto_lang = false;
}

void btn_lang::on_user(int n) {
  if (n == kClick) choose();
}

void btn_lang::choose() {
  Game& g = game<Game>();
  if (!download) {
    send_language_tap(g, locale);
    choose_language(g, locale);
    return;
  }
  lang_control* control = g.first<lang_control>();
  // The network is asked again here because online may be as old as the last recheck.
  if (!g.device().network() || !control) {
    open_dialog(g, "no_inet");
    return;
  }
  // The copy keeps the code usable for the event below, after start_download has destroyed the
  // buttons.
  const std::string code = locale;  // the button goes when the download starts
  if (control->start_download(code, false))
    send_language_tap(g, code);
  else
    open_dialog(g, "no_inet");
}

void btn_lang::on_draw() {
  Draw& d = world().draw();
  const bool unreachable = !online && download;
  if (blink) {
    highlight += kGlowStep;
    if (highlight > 2) highlight -= 2;
    // highlight runs round from 0 to 2 and this folds it into a fade down and up: 0 gives 1, 1
    // gives 0, 1.5 gives 0.5. At 0.06 a draw, one round takes about 33 draws.
    const double strength = std::abs(highlight - 1);
    const ImageId glow = look("glow");
    // Four copies shifted diagonally, drawn before the flag, leave a soft rim showing around it.
    for (double ox : {kGlowOffset, -kGlowOffset})
      for (double oy : {kGlowOffset, -kGlowOffset})
        d.sprite(glow, 0, x + ox, y + oy, image_xscale, image_yscale, 0, kGlowColor, strength);
  }
  d.sprite(unreachable ? look("grey") : sprite_index, 0, x, y, image_xscale, image_yscale, 0,
           image_blend, image_alpha);
  Game& g = game<Game>();
  if (sel) d.sprite(loadSprite(g, "lang/spr_check.png", "spr_sel"), 0, x + kMarkOffset, y);
  if (download)
    d.sprite(loadSprite(g, "lang/spr_download.png", "spr_download"), 0, x + kMarkOffset, y);
  if (unreachable) d.sprite(loadSprite(g, "lang/spr_no_wifi.png", "wifi"), 0, x, y, 0.7, 0.7);
}

void btn_lang::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, locale, online, download, sel, blink, highlight);
}

}  // namespace hp
