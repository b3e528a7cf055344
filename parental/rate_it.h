#pragma once
// The parental corner's rate-us button, labelled with the shared "rate us" text: it runs the
// dialogs' rate action (open dialogs close, the game's store page opens, "rate" is recorded).
// Without network it opens the "no_inet" dialog and does nothing else.
#include "ui/btn_label.h"

namespace hp {

class rate_it : public btn_label {
 public:
  HP_ENTITY(rate_it)
  void on_create() override;
  void on_user(int n) override;
};

}  // namespace hp
