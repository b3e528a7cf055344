#pragma once
// The parental corner's way back to the main menu; the back key does the same. It locks itself
// once it has acted, so a second tap or key press cannot start a second screen change.
#include "ui/btn.h"

namespace hp {

class btnBackParental : public btn {
 public:
  HP_ENTITY(btnBackParental)
  void on_create() override;
  void on_user(int n) override;
  void on_back_key() override;
};

}  // namespace hp
