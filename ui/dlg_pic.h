#pragma once
// A dialog's picture.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class dlg_pic : public Entity {
 public:
  HP_ENTITY(dlg_pic)
  void on_create() override;
  void describe(nlohmann::json& fields) const override;

  double ind = 0;
};

}  // namespace hp
