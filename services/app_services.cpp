/*
 * Chooses the music once the base class has started the room, and stops sound before it ends the
 * room.
 */
#include "services/app_services.h"

#include "audio/sound.h"

namespace hp {

void app_services::on_create() {
  persistent = true;
}

void app_services::on_room_start() {
  Entity::on_room_start();
  music_by_screen(game<Game>());
}

void app_services::on_room_end() {
  ss_stop(game<Game>());
  Entity::on_room_end();
}

}  // namespace hp
