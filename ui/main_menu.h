#pragma once
namespace hp {
class Game;
// The main menu's creation code: the age gate's one-time detour, the menu's buttons, the view.
void main_menu_create(Game& game);
}  // namespace hp
