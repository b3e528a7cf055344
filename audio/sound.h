#pragma once
// Sound effects and music, governed by the saved switches: `sound` silences everything (but
// the logo jingle, which start-up plays directly), `music` silences only the two pieces of
// music. Priorities: voice lines and short effects 10, game effects 2, music 1.
#include <string>

#include "runtime/audio.h"

namespace hp {

class Game;

inline constexpr const char* kMenuMusic = "menu_snd";
inline constexpr const char* kActionMusic = "actions_snd";

// The short form: priority 10, not looping (the click sound). kNoSound when nothing started.
SoundId snd(Game& game, const std::string& asset);
// The full form: game effects at 2, music at 1 and looping.
SoundId snd(Game& game, const std::string& asset, int priority, bool loop);

// The sound session. ss_add records a handle only once ss_start has made the session; nothing
// in the game calls ss_start, so the session stays empty, ss_stop stops nothing and the music
// flows across screen changes (the games stop their own noises at their screen end).
void ss_start(Game& game);
void ss_add(Game& game, SoundId id);
void ss_stop(Game& game);

// The music of the screen that starts: the action music on the game screens, the menu music
// everywhere else (the intermediate screen is left alone, so that passing it is not heard).
void music_by_screen(Game& game);

}  // namespace hp
