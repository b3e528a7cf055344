#pragma once
// Voice lines. sndPlay turns an English line's name into the line of the current language (a
// language pack's file when there is one) and can call an entity back when the line ends.
#include <string>

#include "core/game.h"
#include "runtime/audio.h"
#include "runtime/entity.h"

namespace hp {

// The sound entity: one per voice line being played. It calls back once, in a per-frame
// update after the line ended (or at the first one when nothing could play), then goes away.
// User event kSilence silences it: the line fades out and the callback is dropped; a screen end
// does the same.
class snd_voice : public Entity {
 public:
  HP_ENTITY(snd_voice)

  static constexpr int kSilence = 0;   // user event: fades the line out, drops the callback
  static constexpr int kLineOver = 0;  // timer: the line's length has passed
  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_user(int n) override;
  void on_room_end() override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;
  // Chooses what to play from the name and starts it; false when nothing plays.
  bool start_playing();

  std::string name;
  std::string stream;  // the language pack's file when one plays; empty for none
  SoundId sound = kNoSound;
  EntityRef cbObj;
  double cbNum = -1;
  double plaCnt = 0;
  double curCnt = 0;
  bool audio_ended = false;
};

// Plays a voice line; the sound entity, or null when nothing could be played (the entity then
// still delivers the callback at its first per-frame update) or the name is no sound at all.
snd_voice* sndPlay(Game& game, const std::string& asset, bool loop = false, double play_count = 0,
                   Entity* callback = nullptr, double callback_event = -1);

}  // namespace hp
