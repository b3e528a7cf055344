#pragma once
// The age gate's confirm button: it dips like every button (the others locked meanwhile) but
// silently, and draws its label in black. Its action is the window's confirm.
#include "ui/btn.h"

namespace hp {

class age_input_confirm : public btn {
 public:
  HP_ENTITY(age_input_confirm)
  void on_create() override;
  void on_user(int n) override;
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  EntityRef window;
  ImageId text_image = kNoImage;  // its label, made by the window, released with the button
};

}  // namespace hp
