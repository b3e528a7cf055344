#pragma once
// The close button of dialogs and of the parental question: the click performs user event
// `ev` on `obj`, both set by its creator.
#include "ui/btn.h"

namespace hp {

class btn_close : public btn {
 public:
  HP_ENTITY(btn_close)
  void on_create() override;
  void on_user(int n) override;
  void describe(nlohmann::json& fields) const override;

  EntityRef obj;
  double ev = 0;
};

}  // namespace hp
