#pragma once
// The menu's parental corner button: its click asks the parental question, and a right answer
// (user event kConfirmed) opens the parental corner.
#include "ui/btn.h"

namespace hp {

class btn_parental : public btn {
 public:
  HP_ENTITY(btn_parental)
  void on_create() override;
  void on_user(int n) override;
};

}  // namespace hp
