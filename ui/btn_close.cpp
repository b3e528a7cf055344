#include "ui/btn_close.h"

namespace hp {

void btn_close::on_create() {
  btn::on_create();
  btn_auto_align = false;
  obj = EntityRef{};
  ev = 0;
}

void btn_close::on_user(int n) {
  if (n != 15) return;
  if (Entity* target = world().resolve(obj)) target->user_event(static_cast<int>(ev));
}

void btn_close::describe(nlohmann::json& f) const {
  btn::describe(f);
  f["obj"] = field_ref(obj);
  f["ev"] = ev;
}

}  // namespace hp
