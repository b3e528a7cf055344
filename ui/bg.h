#pragma once
// The background: alive for the whole run, it draws each screen's full-screen picture over the
// visible area and owns the fallback behaviour of the back key.
//
// The scene pictures are painted for the largest view (1440x800) and the visible area takes
// every shape from 1024x800 to 1440x575. Stretching the picture into it would turn the menu's
// round sun into an egg on a tablet and an oval on a wide phone, so the picture is scaled by one
// factor that covers the whole area, centred on it, and what falls outside is cut off.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

// Which part of a picture covers an area without distortion: the source rectangle (in the
// picture's pixels) drawn at `scale` room units per pixel fills the area exactly.
struct CoverFit {
  double left = 0, top = 0, w = 0, h = 0;  // source rectangle in the picture
  double scale = 0;                        // the same on both axes
};
// Empty (scale 0) for a picture or an area without size.
CoverFit cover_fit(double image_w, double image_h, double area_w, double area_h);

class bg : public Entity {
 public:
  HP_ENTITY(bg)
  void on_create() override;
  void on_room_start() override;
  void on_draw() override;
  void on_back_key() override;
  void describe(nlohmann::json& fields) const override;
};

}  // namespace hp
