#pragma once
// The parental corner's button to the maker's other apps, labelled with the shared "other
// games" text. Without network it opens the "no_inet" dialog and does nothing else.
#include "ui/btn_label.h"

namespace hp {

class btnOther : public btn_label {
 public:
  HP_ENTITY(btnOther)
  void on_create() override;
  void on_user(int n) override;
};

}  // namespace hp
