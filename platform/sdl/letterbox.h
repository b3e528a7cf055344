#pragma once
// Where the window's picture (laid out at the size the game last fitted) sits in the real
// window after a resize: scaled to fit, centred, with bars on the other sides. Touches are
// mapped back through the same rectangle, so they land where the child sees things.
#include <algorithm>

namespace hp {

struct Letterbox {
  float x = 0, y = 0, w = 0, h = 0;  // in output pixels
  float scale = 1;

  static Letterbox fit(int picture_w, int picture_h, int output_w, int output_h) {
    Letterbox b;
    if (picture_w <= 0 || picture_h <= 0 || output_w <= 0 || output_h <= 0) return b;
    b.scale = std::min(static_cast<float>(output_w) / static_cast<float>(picture_w),
                       static_cast<float>(output_h) / static_cast<float>(picture_h));
    b.w = static_cast<float>(picture_w) * b.scale;
    b.h = static_cast<float>(picture_h) * b.scale;
    b.x = (static_cast<float>(output_w) - b.w) / 2;
    b.y = (static_cast<float>(output_h) - b.h) / 2;
    return b;
  }

  // Output pixels -> picture pixels (outside the picture when on a bar).
  void to_picture(double ox, double oy, double& px, double& py) const {
    px = (ox - x) / scale;
    py = (oy - y) / scale;
  }
};

}  // namespace hp
