#pragma once
// The app services: alive for the whole run, they act on every screen change. For now: the
// music of each screen at its start, and the sound session stopped at each screen end.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class app_services : public Entity {
 public:
  HP_ENTITY(app_services)
  void on_create() override;
  void on_room_start() override;
  void on_room_end() override;
  void on_draw() override {}
};

}  // namespace hp
