#pragma once
// The language screen's first-time flags and the event they shape most.
#include <string>

namespace hp {

class Game;

// Marks a first-time flag of the analytics map ("first_enter_lang", ...) and saves the map at
// once; false when it was marked already. Anything but true reads as not yet marked.
bool first_time(Game& game, const char* flag);
// The language-tap event, in its first-time form the first time.
void send_language_tap(Game& game, const std::string& code);

}  // namespace hp
