/*
 * Runs a dialog from opening to closing. Creation sets up the panel, its locker and its close
 * button and starts a one-step timer; when that fires, build() reads the rows for the name,
 * creates the pictures, texts and buttons, and then shrinks the texts to fit. Closing by back key
 * or kClose event ends in close(), which clears every dialog and element in the game. The elements
 * hold no link to their dialog, so both fitting and closing work on all elements of their type.
 */
#include "ui/dlg.h"

#include <algorithm>
#include <optional>

#include "core/image_cache.h"
#include "core/screen_flow.h"
#include "input/screen_locker.h"
#include "runtime/color.h"
#include "ui/btn_close.h"
#include "ui/dialog_layout.h"
#include "ui/dialog_table.h"
#include "ui/dlg_btn.h"
#include "ui/dlg_pic.h"
#include "ui/dlg_text.h"

namespace hp {

// The name is set after creation because on_create empties it; the build timer leaves the caller
// time to do so.
dlg* open_dialog(Game& game, const std::string& name) {
  dlg* d = create_entity<dlg>(game, 512, 287.5);
  d->name = name;
  return d;
}

void dlg::on_create() {
  mtObj::on_create();
  Game& g = game<Game>();
  sprite_index = loadSprite(g, "UI/dlg/spr_base_dlg7_7.png", "spr_base_dlg7_7");
  x = 512;
  y = 287.5;
  image_xscale = image_yscale = 1;
  // The elements use depths -101 to -103, so they are drawn over the panel.
  depth = -100;
  track_back_key = true;

  scr = screen_locker::create_for(g, *this, kClose, -99)->ref();
  toast = true;
  ist = btn_close::create_for(g, *this, kClose, 10, 20)->ref();

  name = "";
  alarm[kDelayedBuild] = 1;
}

void dlg::on_timer(int n) {
  if (n == kDelayedBuild) user_event(kBuild);
  if (n == kToastAgain) toast = true;
}

void dlg::on_user(int n) {
  if (n == kClose) close();
  if (n == kBuild) build();
}

void dlg::on_step() {
  dialog_layout_keys(game<Game>());
}

void dlg::on_draw() {
  draw_self();
  draw_layout_guides(game<Game>());
}

void dlg::on_back_key() {
  if (track_back_key) user_event(kClose);
}

void dlg::close() {
  Game& g = game<Game>();
  // Every dialog goes, each with its own locker and close button, so no layer of any dialog
  // is left to catch touches.
  for (dlg* d : g.all<dlg>()) {
    // Either reference may resolve to nothing, as the close button's does after "start_lang" has
    // removed it.
    if (Entity* e = g.resolve(d->scr)) e->destroy();
    if (Entity* e = g.resolve(d->ist)) e->destroy();
    d->destroy();
  }
  // Elements are found by type, so those of every dialog go together.
  for (dlg_btn* b : g.all<dlg_btn>()) b->destroy();
  for (dlg_text* t : g.all<dlg_text>()) t->destroy();
  for (dlg_pic* p : g.all<dlg_pic>()) p->destroy();
}

void dlg::build() {
  Game& g = game<Game>();
  const auto& rows = dialog_rows(name);
  // An unknown name leaves the bare panel, which can still be closed, and sends no trace event.
  if (rows.empty()) return;
  g.trace_event("dialog", {{"name", name}});
  // This dialog asks for a choice: the back key is ignored, the close button goes and the locker
  // loses its link to the dialog. The panel is enlarged here, before fit_texts() measures it.
  if (name == "start_lang") {
    track_back_key = false;
    image_xscale = image_yscale = 1.6;
    if (Entity* e = g.resolve(ist)) e->destroy();
    ist = EntityRef{};
    if (auto* locker = dynamic_cast<screen_locker*>(g.resolve(scr))) locker->obj = EntityRef{};
  }
  // A slot of -1, or one past the 21 text images, gives no image, so the element draws no text.
  const auto slot = [&](int s) { return s >= 0 && s < 21 ? g.g.spr_text[s] : kNoImage; };
  for (const DialogElement& el : rows) {
    switch (el.kind) {
      case DialogElement::Kind::picture: {
        const auto pos = dialog_pos(g, DialogTable::pic, el.ind);
        auto* p = create_entity<dlg_pic>(g, pos->x, pos->y + el.dy);
        p->ind = el.ind;
        p->layout.ind = el.ind;
        p->layout.dy = el.dy;
        p->sprite_index = loadSprite(g, el.file, el.cache);
        p->image_xscale = p->image_yscale = el.scale;
        break;
      }
      case DialogElement::Kind::text: {
        const auto pos = dialog_pos(g, DialogTable::text, el.ind);
        auto* t = create_entity<dlg_text>(g, pos->x, pos->y + el.dy);
        t->ind = el.ind;
        t->layout.ind = el.ind;
        t->layout.dy = el.dy;
        t->spr_text = slot(el.slot);
        // The text image serves as the mask, since dlg_text has no sprite of its own to take
        // touches with.
        t->mask_index = t->spr_text;
        t->col = rgb_to_blend(kDialogBlue);
        t->image_xscale = t->image_yscale = el.scale;
        break;
      }
      case DialogElement::Kind::button: {
        const auto pos = dialog_pos(g, DialogTable::btn, el.ind);
        auto* b = create_entity<dlg_btn>(g, pos->x, pos->y + el.dy);
        b->ind = el.ind;
        b->layout.ind = el.ind;
        b->layout.dy = el.dy;
        // Without a file the button keeps the picture dlg_btn::on_create gave it.
        if (!el.file.empty()) b->sprite_index = loadSprite(g, el.file, el.cache);
        b->spr = slot(el.slot);
        b->use = el.action;
        b->image_xscale = b->image_yscale = el.scale;
        break;
      }
    }
  }
  // Comes last because it measures the panel and every element just created.
  fit_texts();
}

namespace {

constexpr double kPanelMargin = 24;  // room units kept clear inside the panel's edge
constexpr double kGap = 6;           // between a message and the picture or buttons around it
constexpr double kLabelMargin = 14;  // inside a button's ring

// The scale, at most `scale`, at which the visible pixels of `img` drawn at (x, y) stay
// within `box`.
double fit_scale(double scale, const Image& img, double x, double y, const Rect& box) {
  // Distances from the origin to each visible edge at scale 1. bbox_right and bbox_bottom are the
  // last visible pixels, hence the + 1: with origin 50 and visible columns 10 to 89, left and
  // right are both 40.
  const double left = img.xorigin - img.bbox_left, right = img.bbox_right + 1 - img.xorigin;
  const double up = img.yorigin - img.bbox_top, down = img.bbox_bottom + 1 - img.yorigin;
  const auto limit = [&](double extent, double room) {
    // An extent of 40 with 30 units of room allows 0.75. With no extent or no room on a side, that
    // side sets no limit and the given scale stands.
    return extent > 0 && room > 0 ? room / extent : scale;
  };
  return std::min({scale, limit(left, x - box.left), limit(right, box.right - x),
                   limit(up, y - box.top), limit(down, box.bottom - y)});
}

}  // namespace

// Every text fits what it is drawn in, in every language: a message within the panel and
// between the picture above it and the buttons below it, a label within its button. Texts
// only ever shrink.
void dlg::fit_texts() {
  Game& g = game<Game>();
  const std::optional<Rect> frame = bbox();
  // Without a bounding box for the panel there is nothing to measure against, so all scales stay
  // as built.
  if (!frame) return;
  const Rect inner{frame->left + kPanelMargin, frame->top + kPanelMargin,
                   frame->right - kPanelMargin, frame->bottom - kPanelMargin};
  for (dlg_text* t : g.all<dlg_text>()) {
    const Image* img = g.images().get(t->spr_text);
    if (!img) continue;
    // Starts from the panel's inside and narrows it per text. Above and below are judged by the y
    // of the origins; a picture above that ends at 200 moves the top to 206 if the margin isn't
    // already lower.
    Rect room = inner;
    for (dlg_pic* p : g.all<dlg_pic>())
      if (auto b = p->bbox(); b && p->y < t->y) room.top = std::max(room.top, b->bottom + kGap);
    for (dlg_btn* b : g.all<dlg_btn>())
      if (auto bb = b->bbox(); bb && b->y > t->y) room.bottom = std::min(room.bottom, bb->top - kGap);
    const double s = fit_scale(t->image_xscale, *img, t->x, t->y, room);
    t->image_xscale = t->image_yscale = s;
  }
  for (dlg_btn* b : g.all<dlg_btn>()) {
    const Image* img = g.images().get(b->spr);
    const std::optional<Rect> bb = b->bbox();
    if (!img || !bb) continue;
    const Rect room{bb->left + kLabelMargin, bb->top + kLabelMargin, bb->right - kLabelMargin,
                    bb->bottom - kLabelMargin};
    // Starts from 1 and not from the button's scale, as the label is drawn with label_scale alone.
    b->label_scale = fit_scale(1, *img, b->x, b->y, room);
  }
}

void dlg::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, name, toast);
  HP_FIELDS_AS(f, field_ref, scr, ist);
}

}  // namespace hp
