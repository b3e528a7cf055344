/*
 * Starts sounds by asset name and swaps the two looping pieces of music when a screen starts.
 * Requests go through the four-argument snd, which checks the switches in Globals before asking
 * Audio to play and then offers the handle to the session list. music_by_screen takes the same
 * path.
 */
#include "audio/sound.h"

#include "core/game.h"
#include "core/game_screens.h"
#include "core/routines.h"

namespace hp {

SoundId snd(Game& game, const std::string& asset) {
  return snd(game, asset, 10, false);
}

SoundId snd(Game& game, const std::string& asset, int priority, bool loop) {
  const Globals& g = game.g;
  if (g.sound == 0) return kNoSound;
  if ((asset == kMenuMusic || asset == kActionMusic) && g.music == 0) return kNoSound;
  if (asset.empty()) return kNoSound;
  const SoundId id = game.audio().play(asset, priority, loop);
  if (id != kNoSound) ss_add(game, id);
  return id;
}

void ss_start(Game& game) {
  if (!game.g.sound_session) game.g.sound_session.emplace();
}

void ss_add(Game& game, SoundId id) {
  if (game.g.sound_session) game.g.sound_session->push_back(id);
}

void ss_stop(Game& game) {
  auto& session = game.g.sound_session;
  if (!session) return;
  // Empties the list but leaves the session in place, so later handles are still recorded.
  while (!session->empty()) {
    game.audio().stop(session->front());
    session->pop_front();
  }
}

void music_by_screen(Game& game) {
  const RoomId r = game.room();
  if (r == rm_free_res) return;
  Audio& audio = game.audio();
  const GameScreen* row = game.screens.find(r);
  if (row && row->action_music) {
    // The asset_playing test keeps the piece from restarting when consecutive screens share it.
    if (!audio.asset_playing(kActionMusic) && game.g.music != 0) snd(game, kActionMusic, 1, true);
    audio.stop_asset(kMenuMusic);
  } else {
    // No music test is needed here, since snd refuses both pieces itself.
    if (!audio.asset_playing(kMenuMusic)) snd(game, kMenuMusic, 1, true);
    audio.stop_asset(kActionMusic);
  }
}

}  // namespace hp
