#pragma once
// A button that shows one of the shared interface text images (spr_text) over its picture,
// tinted with `col`. The slot is read when drawing, so a remade set shows at once.
#include "ui/btn.h"

namespace hp {

class btn_label : public btn {
 public:
  HP_ENTITY(btn_label)
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  double label_slot = -1;  // the spr_text slot; -1 for none

 protected:
  // Whether the device is online; without network it opens the "no_inet" dialog instead.
  bool online_or_say_so();
};

}  // namespace hp
