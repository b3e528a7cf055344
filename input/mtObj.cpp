/*
 * Computes the enlarged touch area that mtPool::dispatch tries when a press misses the body.
 */
#include "input/mtObj.h"

#include <algorithm>

namespace hp {

std::optional<Rect> mtObj::reach_box() const {
  if (!mt_reach) return std::nullopt;
  const std::optional<Rect> figure = figure_box();
  if (!figure) return std::nullopt;
  // Density-independent pixels in room units: through the display's density and the port.
  const View& v = world().view();
  const double dp = world().device().density() * v.w / std::max(1, v.port_w);
  const auto widen = [&](double lo, double hi, double& out_lo, double& out_hi) {
    // The margin is added to half the size, and the minimum wins for small figures. With dp = 1, a
    // width of 20 gives max(18, 32), so 64 across; a width of 100 gives max(58, 32), so 116.
    const double half = std::max((hi - lo) / 2 + kReachMarginDp * dp, kMinTouchDp * dp / 2);
    const double mid = (lo + hi) / 2;
    out_lo = mid - half;
    out_hi = mid + half;
  };
  Rect r;
  widen(figure->left, figure->right, r.left, r.right);
  widen(figure->top, figure->bottom, r.top, r.bottom);
  return r;
}

void mtObj::describe(nlohmann::json& f) const {
  HP_FIELDS(f, mt_devId_p, mt_globalDevId, mt_mouse_x, mt_mouse_y, mt_mouse_xprev, mt_mouse_yprev,
            mt_enable, mt_prec, mt_over, mt_global, mt_reach, track_back_key);
}

}  // namespace hp
