/*
 * Carries out the action that a dialog button passes on when its click arrives. Closing goes
 * through the dialogs' own kClose event, and a download retry without a network connection leaves
 * the dialogs open and shows a toast.
 */
#include "ui/dialog_actions.h"

#include "core/game.h"
#include "core/product_address.h"
#include "core/saved_state.h"
#include "core/screen_flow.h"
#include "ui/dlg.h"

namespace hp {

namespace {

void record_rated(Game& game) {
  game.g.setting["rate"] = 1;
  save_map(game, game.g.setting, kSettingFile);
}

void retry_download(Game& game) {
  if (!game.device().network()) {
    toast_dialogs(game, "Check your network connection");
    return;
  }
  // The dialogs close only when the hook is set and returns true; otherwise they stay open for
  // another try.
  if (game.hooks.retry_download && game.hooks.retry_download(game)) close_dialogs(game);
}

}  // namespace

void toast_dialogs(Game& game, const std::string& text) {
  for (dlg* d : game.all<dlg>()) {
    if (!d->toast) continue;
    game.device().toast(text);
    // 90 steps at 30 a second make the 3 seconds; the timer then sets toast back to true, so
    // repeated presses don't stack messages.
    d->alarm[dlg::kToastAgain] = 90;
    d->toast = false;
  }
}

void close_dialogs(Game& game) {
  // The first kClose already destroys every dialog, so the alive check passes over the rest of the
  // list.
  for (dlg* d : game.all<dlg>())
    if (d->alive()) d->user_event(dlg::kClose);
}

void run_dialog_action(Game& game, DialogAction action) {
  switch (action) {
    case DialogAction::dlg_ok:
    case DialogAction::another_lang:
      close_dialogs(game);
      break;
    case DialogAction::yes_exit:
      game.device().end_application();
      break;
    case DialogAction::rate_app:
      close_dialogs(game);
      open_product_address(game, "store_url");
      record_rated(game);
      break;
    case DialogAction::send_feedback:
      close_dialogs(game);
      open_product_address(game, "support_mail");
      record_rated(game);
      break;
    case DialogAction::retry_download:
      retry_download(game);
      break;
    case DialogAction::start_default_lang:
      set_current_mod(game, "en");
      room_goto_ext(game, rm_menu, kFade, true);
      break;
    case DialogAction::none:
      break;
  }
}

}  // namespace hp
