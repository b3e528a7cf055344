#pragma once
// The back button of the game screens: its click locks it for good and lays the level-complete
// screen over the game, which then leads to the menu. The back key performs the click at once,
// with no dip and no sound, unless the button is already locked.
#include "ui/btn.h"

namespace hp {

class btnBack : public btn {
 public:
  HP_ENTITY(btnBack)
  void on_create() override;
  void on_user(int n) override;
  void on_back_key() override;
};

}  // namespace hp
