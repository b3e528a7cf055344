#pragma once
// The intermediate entity of a change with release: it takes the change to rm_free_res,
// releases the cached images there, and one frame later goes on to the target screen.
#include <optional>

#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class free_res : public Entity {
 public:
  HP_ENTITY(free_res)

  static constexpr int kGoOn = 1;  // timer: goes on from rm_free_res to the target screen
  void on_create() override;
  void on_room_start() override;
  void on_timer(int n) override;
  // Its capture is only kept for the release queue, never shown.
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  RoomId rmm = kNoRoom;        // the target screen; none until the caller sets it
  std::optional<double> type;  // the transition mode to use on arrival
};

}  // namespace hp
