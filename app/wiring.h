#pragma once
// The wiring of the whole game: the one place that knows every folder. It registers the
// screens (their layouts and creation code, in id order), the game screens' table, and fills
// the hooks through which start-up and the lower folders reach what is built on them: the
// long-lived controllers, the ad placement, the parental question and the language screen's
// download (core/game_hooks.h).
#include <memory>

#include "core/game.h"

namespace hp {

// Wires a game just made; once per game, before its first frame.
void wire_game(Game& game);

// A wired game.
std::unique_ptr<Game> make_game(WorldServices services);

}  // namespace hp
