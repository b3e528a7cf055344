#include "core/free_res.h"

#include "core/image_cache.h"
#include "core/screen_flow.h"

namespace hp {

void free_res::on_create() {
  Game& g = game<Game>();
  persistent = true;
  sprite_index = screen_to_sprite(g);
  x = 512;
  y = 287.5;
  g.room_goto(rm_free_res);
}

void free_res::on_room_start() {
  Game& g = game<Game>();
  if (g.room() == rm_free_res) {
    FreeRes(g);  // its own capture goes with the rest
    alarm[kGoOn] = 1;
  } else if (g.room() != rmm && g.pending_room() == rm_free_res) {
    // Made while this screen was being created (a screen that leaves at once): its own way
    // through rm_free_res is still to come.
  } else {
    // Arrived: normally on its target; on another screen when a later change overrode it,
    // and then its change is over just the same.
    destroy();
  }
}

void free_res::on_timer(int n) {
  if (n == kGoOn) room_goto_ext(game<Game>(), rmm, type.value_or(0), true);
}

void free_res::describe(nlohmann::json& fields) const {
  fields["rmm"] = game<Game>().room_json(rmm);
  fields["type"] = type ? nlohmann::json(*type) : nlohmann::json(nullptr);
  fields["image"] = field_image(sprite_index);
}

}  // namespace hp
