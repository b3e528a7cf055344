/*
 * Plays each voice line through an entity of its own, from choosing the recording to calling back.
 * sndPlay fills in the entity's fields before start_playing, which reads name and sets sound. From
 * then on on_step polls that handle, and the kLineOver alarm can end the wait through audio_ended.
 */
#include "audio/voice.h"

#include <algorithm>
#include <optional>

#include "core/screen_flow.h"

namespace hp {

void snd_voice::on_create() {
  persistent = false;
  visible = true;
}

bool snd_voice::start_playing() {
  Game& g = game<Game>();
  if (g.g.sound == 0) return false;
  Audio& audio = g.audio();
  // With "de" current, "en_red" leaves rest as "red" and looks for "red.ogg". A name without the
  // underscore in third place goes straight to the plain play below.
  if (name.size() > 3 && name[2] == '_') {
    const std::string rest = name.substr(3);
    const std::string& lang = g.g.current_mod;
    if (lang == "en") {
      sound = audio.play("en_" + rest, 10, false);
      return sound != kNoSound;
    }
    // An installed pack first, then one built into the game, then the English line.
    const std::optional<PackFile> pack =
        g.packs ? g.packs->locate(lang, rest + ".ogg") : std::nullopt;
    if (pack) {
      sound = audio.play_file(name, pack->file, SoundKind::Voice, 10, false, pack->label);
      // A pack file that fails to start falls through to the play of name, with stream still
      // empty.
      if (sound != kNoSound) {
        stream = pack->label;
        return true;
      }
    }
  }
  sound = audio.play(name, 10, false);
  return sound != kNoSound;
}

void snd_voice::on_timer(int n) {
  if (n == kLineOver) audio_ended = true;  // guards against a sound that never reports its end
}

void snd_voice::on_step() {
  Game& g = game<Game>();
  if (g.audio().is_playing(sound) && !audio_ended) return;
  // Counts steps after the end: plaCnt 0 passes on the first, plaCnt 2 on the third.
  curCnt += 1;
  if (curCnt <= plaCnt) return;
  Entity* target = g.resolve(cbObj);
  if (target && cbNum >= 0) target->user_event(static_cast<int>(cbNum));
  destroy();
}

void snd_voice::on_user(int n) {
  if (n != kSilence) return;
  game<Game>().audio().fade(sound, 0, 40);
  // on_step keeps running during the fade, so the callback must be cleared here or it would still
  // be delivered.
  cbObj = EntityRef{};
  cbNum = -1;
}

void snd_voice::on_room_end() {
  user_event(kSilence);
  Entity::on_room_end();
}

void snd_voice::describe(nlohmann::json& f) const {
  HP_FIELDS(f, name, sound, cbNum, plaCnt, curCnt, audio_ended);
  HP_FIELDS_AS(f, field_ref, cbObj);
  f["stream"] = stream.empty() ? nlohmann::json(-1) : nlohmann::json(stream);
  describe_alarms(f, {kLineOver});
}

snd_voice* sndPlay(Game& game, const std::string& asset, bool loop, double play_count,
                   Entity* callback, double callback_event) {
  // A name that is no built-in sound is "none": nothing plays and nobody is called back.
  if (asset.empty() || !game.audio().has(asset)) return nullptr;
  snd_voice* v = create_entity<snd_voice>(game, -1, -1);
  v->name = asset;
  v->cbObj = callback ? callback->ref() : EntityRef{};
  v->cbNum = callback ? callback_event : -1;
  v->plaCnt = play_count;
  (void)loop;  // voice lines never loop
  if (!v->start_playing()) {
    v->audio_ended = true;
    return nullptr;
  }
  // A length of 2 with play_count 0 gives 2 * 1 * 30 = 60; without the floor of 1 the default
  // count would set the alarm to 0.
  v->alarm[snd_voice::kLineOver] =
      game.audio().voice_length(v->sound) * std::max(1.0, play_count) * 30;
  return v;
}

}  // namespace hp
