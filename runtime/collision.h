#pragma once
// Collision masks: the bounding box of an entity's mask picture at its position, scale and
// rotation, and the exact outline from the picture's alpha.
#include <optional>

#include "runtime/image.h"

namespace hp {

struct Placement {
  double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;  // angle in degrees, counterclockwise
  int frame = 0;
};

// The axis-aligned box of the mask at a placement; nullopt for an empty image.
std::optional<Rect> mask_bbox(const Image& img, const Placement& p);
// Whether (px, py) lies on the mask: inside its box, or, when `exact`, on an opaque pixel
// (alpha above zero) of the picture.
bool mask_point(const Image& img, const Placement& p, double px, double py, bool exact);
// Whether two masks overlap: boxes only unless `exact`, then pixel by pixel where both have
// alpha.
bool masks_overlap(const Image& a, const Placement& pa, const Image& b, const Placement& pb,
                   bool exact);

}  // namespace hp
