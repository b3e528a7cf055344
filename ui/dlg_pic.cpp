/*
 * Puts the picture at depth -103 and reports its index and image.
 */
#include "ui/dlg_pic.h"

namespace hp {

void dlg_pic::on_create() {
  mtObj::on_create();
  depth = -103;
}

void dlg_pic::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, ind);
  f["image"] = field_image(sprite_index);
}

}  // namespace hp
