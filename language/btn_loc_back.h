#pragma once
// The language screen's back button, also run by the back key: leaves for the menu (cancelling
// a download under way), except on a first run, when no language has been chosen yet and
// there is nowhere to go back to; it is hidden then.
#include "ui/btn.h"

namespace hp {

class btn_loc_back : public btn {
 public:
  HP_ENTITY(btn_loc_back)
  void on_create() override;
  void on_user(int n) override;
  void on_back_key() override;

 private:
  void leave();
};

}  // namespace hp
