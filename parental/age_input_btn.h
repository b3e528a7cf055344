#pragma once
// Cancel or OK under the year list: a touch area that shows only its text, in light blue.
// It ignores touches for its first 5 frames, so the press that opened the list cannot hit it.
#include "input/mtObj.h"

namespace hp {

class age_input_btn : public mtObj {
 public:
  HP_ENTITY(age_input_btn)

  static constexpr int kEnableTouch = 0;  // timer: it takes touches from now on
  void on_create() override;
  void on_timer(int n) override;
  void on_press() override;
  void on_release_anywhere() override { held = false; }
  void on_draw() override;
  void on_destroy() override;
  std::optional<Rect> bbox() const override;
  bool point_on(double px, double py, bool exact) const override;
  void describe(nlohmann::json& fields) const override;

  bool ok = false;  // OK, else Cancel
  bool held = false;
  EntityRef list;
  ImageId text_image = kNoImage;  // released with the button
};

}  // namespace hp
