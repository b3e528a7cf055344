#pragma once
// The background: alive for the whole run, it draws each screen's full-screen picture over the
// visible area and owns the fallback behaviour of the back key.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class bg : public Entity {
 public:
  HP_ENTITY(bg)
  void on_create() override;
  void on_room_start() override;
  void on_draw() override;
  void on_back_key() override;
  void describe(nlohmann::json& fields) const override;
};

}  // namespace hp
