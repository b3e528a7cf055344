#pragma once
#include "ui/dialog_table.h"

namespace hp {
class Game;
// Runs a dialog button's action.
void run_dialog_action(Game& game, DialogAction action);
// Closes every open dialog.
void close_dialogs(Game& game);
}  // namespace hp
