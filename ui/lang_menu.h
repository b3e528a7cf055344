#pragma once
// The menu's language button: shows the flag of the current language; its press is reported,
// its click asks the parental question, and a right answer (user event kConfirmed) opens the
// language screen.
#include "ui/btn.h"

namespace hp {

class lang_menu : public btn {
 public:
  HP_ENTITY(lang_menu)
  void on_create() override;
  void on_press() override;
  void on_user(int n) override;
};

}  // namespace hp
