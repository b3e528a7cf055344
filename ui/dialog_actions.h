#pragma once
#include <string>

#include "ui/dialog_table.h"

namespace hp {
class Game;
// Runs a dialog button's action.
void run_dialog_action(Game& game, DialogAction action);
// Every open dialog that allows a toast now shows `text` and allows none for 3 seconds.
void toast_dialogs(Game& game, const std::string& text);
// Closes every open dialog.
void close_dialogs(Game& game);
}  // namespace hp
