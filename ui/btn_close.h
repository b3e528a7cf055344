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

  // The close button of a framed panel (`owner`, drawn with its picture at its position): at
  // the frame's top-right corner, `in_x` left of its right edge and `in_y` below its top edge,
  // at depth -101, performing the owner's user event `ev`.
  static btn_close* create_for(Game& game, Entity& owner, double ev, double in_x, double in_y);

  EntityRef obj;
  double ev = 0;
};

}  // namespace hp
