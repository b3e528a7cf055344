#pragma once
// A game button of the main menu. Its index comes from the digits of its type's name
// (btnGame0 to btnGame4); the click starts that game with the push transition, in learning
// mode for the training game or while Shift is held.
#include "ui/btn.h"

namespace hp {

class btnGame : public btn {
 public:
  HP_ENTITY(btnGame)
  void on_create() override;
  void on_user(int n) override;
  void describe(nlohmann::json& fields) const override;

  double index = 0;
};

}  // namespace hp
