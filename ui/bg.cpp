/*
 * Picks a picture when a room starts and draws it over the visible area. A row in the game screen
 * table decides first, then a few rooms named here; elsewhere the last picture stays. Drawing
 * passes the picture's size through cover_fit, and a missing image or empty fit draws nothing.
 */
#include "ui/bg.h"

#include <algorithm>

#include "core/game_screens.h"
#include "core/image_cache.h"
#include "ui/btn.h"
#include "ui/dlg.h"

namespace hp {

void bg::on_create() {
  persistent = true;
  depth = 2;
  x = 512;
  y = 287.5;
  sprite_index = kNoImage;
  track_back_key = true;
}

void bg::on_room_start() {
  Game& g = game<Game>();
  if (const GameScreen* row = current_game_screen(g)) {
    sprite_index = g.images().sprite(row->background);
    return;
  }
  switch (g.room()) {
    case rm_parental:
      sprite_index = loadSprite(g, "background/bg_parental.png", "bg_parental");
      break;
    case rm_menu:
      sprite_index = loadSprite(g, "background/spr_bg_main_menu.png", "spr_bg");
      break;
    case rm_langSel:
      sprite_index = loadSprite(g, "background/spr_parentalBack.png", "spr_bg1");
      break;
    default:
      break;  // unchanged
  }
}

CoverFit cover_fit(double image_w, double image_h, double area_w, double area_h) {
  if (image_w <= 0 || image_h <= 0 || area_w <= 0 || area_h <= 0) return {};
  // The larger ratio wins, so neither axis falls short. A 1440x800 picture in a 1024x800 area
  // gives max(0.71, 1) = 1, a 1024x800 source part and left = (1440 - 1024) / 2 = 208.
  CoverFit f;
  f.scale = std::max(area_w / image_w, area_h / image_h);
  f.w = std::min(image_w, area_w / f.scale);
  f.h = std::min(image_h, area_h / f.scale);
  f.left = (image_w - f.w) / 2;
  f.top = (image_h - f.h) / 2;
  return f;
}

void bg::on_draw() {
  Game& g = game<Game>();
  const Image* img = g.images().get(sprite_index);
  if (!img) return;
  const CoverFit f = cover_fit(img->width, img->height, g.g.game_width, g.g.game_height);
  if (f.scale <= 0) return;
  // Only the part that shows is drawn; its top-left lands on the visible area's.
  g.draw().sprite_part(sprite_index, image_index, f.left, f.top, f.w, f.h,
                       g.g.view_x + (img->xorigin - f.left) * f.scale,
                       g.g.view_y + (img->yorigin - f.top) * f.scale, f.scale, f.scale, image_blend,
                       image_alpha);
}

void bg::on_back_key() {
  Game& g = game<Game>();
  // One frozen button in the room is enough to swallow the key, so no dialog opens over a click in
  // progress.
  for (const btn* b : g.all<btn>())
    if (b->btn_frozen) return;
  if (g.room() == rm_menu && !g.exists<dlg>()) open_dialog(g, "exit");
}

void bg::describe(nlohmann::json& fields) const {
  fields["track_back_key"] = track_back_key;
  fields["image"] = field_image(sprite_index);
}

}  // namespace hp
