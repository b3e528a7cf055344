#pragma once
// The screen locker: a dimmed touch area over the whole visible area, laid just under a dialog,
// that catches every touch reaching nothing above it and tells its owner.
#include "input/mtObj.h"

namespace hp {

class screen_locker : public mtObj {
 public:
  HP_ENTITY(screen_locker)
  void on_create() override;
  void on_press() override;
  void on_draw() override;
  std::optional<Rect> bbox() const override;
  bool point_on(double px, double py, bool exact) const override;
  void describe(nlohmann::json& fields) const override;

  // A locker just under `owner` (at `depth`) that performs its user event `ev` on a press.
  static screen_locker* create_for(Game& game, Entity& owner, double ev, double depth);

  EntityRef obj;  // the entity to notify; none by default
  double ev = 0;  // the user event to perform on it
  double area_w = 0, area_h = 0;
};

}  // namespace hp
