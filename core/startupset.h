#pragma once
namespace hp {
class Game;
// The one-time start-up routine: the random generator, power saving, the core globals, the
// saved settings.
void startupset(Game& game);
// The development project's directory on the desktop build (used by the dialogs' layout tool);
// empty elsewhere.
const char* get_project_dir(Game& game);
}  // namespace hp
