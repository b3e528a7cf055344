#pragma once
// The age gate's privacy policy link, in light blue at the top-left of the screen. A press
// (not already held) sends "policy_link" and opens the privacy policy address.
#include "input/mtObj.h"

namespace hp {

class age_input_link : public mtObj {
 public:
  HP_ENTITY(age_input_link)
  void on_press() override;
  void on_release_anywhere() override { held = false; }
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  bool held = false;
};

}  // namespace hp
