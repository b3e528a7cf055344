#include "input/mtObj.h"

namespace hp {

void mtObj::describe(nlohmann::json& f) const {
  f["mt_devId_p"] = mt_devId_p;
  f["mt_globalDevId"] = mt_globalDevId;
  f["mt_mouse_x"] = mt_mouse_x;
  f["mt_mouse_y"] = mt_mouse_y;
  f["mt_mouse_xprev"] = mt_mouse_xprev;
  f["mt_mouse_yprev"] = mt_mouse_yprev;
  f["mt_enable"] = mt_enable;
  f["mt_prec"] = mt_prec;
  f["mt_over"] = mt_over;
  f["mt_global"] = mt_global;
  f["track_back_key"] = track_back_key;
}

}  // namespace hp
