#pragma once
// The language-tap event, sent by the language buttons and by the first-run download.
#include <string>

namespace hp {

class Game;

// The language-tap event, in its first-time form the first time.
void send_language_tap(Game& game, const std::string& code);

}  // namespace hp
