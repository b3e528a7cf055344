/*
 * Extends the button with a dialog action, a label and the layout tool: the dip's kClick runs the
 * action.
 */
#include "ui/dlg_btn.h"

#include "runtime/color.h"
#include "ui/dialog_actions.h"

namespace hp {

void dlg_btn::on_create() {
  btn::on_create();
  depth = -101;
  // The position comes from the dialog's table, so automatic alignment must not move it.
  btn_auto_align = false;
  sprite_index = world().images().sprite("spr_dlg_btn");
}

void dlg_btn::on_press() {
  // In layout mode a press drags the button and runs no action.
  if (!layout.press(*this)) btn::on_press();
}

void dlg_btn::on_step() {
  btn::on_step();
  layout.follow(*this, game<Game>());
}

void dlg_btn::on_user(int n) {
  // The active test also stops a click whose dip began before layout mode was switched on.
  if (n == kClick && use != DialogAction::none && !layout.active)
    run_dialog_action(game<Game>(), use);
}

void dlg_btn::on_draw() {
  draw_self();  // tinted green in layout mode
  if (world().images().exists(spr))
    world().draw().sprite(spr, 0, x, y, label_scale, label_scale, 0, rgb_to_blend(kDialogBlue),
                          image_alpha);
}

void dlg_btn::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, ind, label_scale);
  f["use"] =
      use == DialogAction::none ? nlohmann::json(nullptr) : nlohmann::json(dialog_action_name(use));
}

}  // namespace hp
