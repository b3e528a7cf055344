/*
 * Chooses a picture when a room starts, stretches it over the visible area at each draw and
 * answers the back key. The table of game screens is asked first, then a switch names three more
 * rooms. Elsewhere the previous id simply stays.
 */
#include "core/bg.h"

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

void bg::on_draw() {
  Game& g = game<Game>();
  // The kept id can outlive its image: rm_free_res leaves it unchanged while FreeRes releases the
  // queued pictures.
  if (!g.images().exists(sprite_index)) return;
  g.draw().sprite_stretched(sprite_index, image_index, g.g.view_x, g.g.view_y, g.g.game_width,
                            g.g.game_height, image_blend, image_alpha);
}

void bg::on_back_key() {
  Game& g = game<Game>();
  // One frozen button anywhere blocks the key; an open dlg also does, so repeated presses stack no
  // second dialog.
  for (const btn* b : g.all<btn>())
    if (b->btn_frozen) return;
  if (g.room() == rm_menu && !g.exists<dlg>()) open_dialog(g, "exit");
}

void bg::describe(nlohmann::json& fields) const {
  fields["track_back_key"] = track_back_key;
  fields["image"] = field_image(sprite_index);
}

}  // namespace hp
