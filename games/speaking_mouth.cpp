/*
 * Swaps the mouth picture of a rig while a voice line sounds, and gives the slot back to the
 * animation once the line is over.
 */
#include "games/speaking_mouth.h"

#include <array>

#include "audio/voice.h"
#include "core/game.h"
#include "runtime/skeletal_entity.h"

namespace hp {

namespace {
constexpr const char* kMouthSlot = "mouth";
// Open, closed, wide, closed: the rhythm of a word.
constexpr std::array<const char*, 4> kTalking = {"mouth_o", "mouth_smile", "mouth_laugh",
                                                 "mouth_smile"};
}  // namespace

void SpeakingMouth::follow(snd_voice* line) {
  // Keeps a handle, not the pointer, because the sound entity may be gone by a later step; step()
  // looks it up afresh.
  line_ = line ? Handle<snd_voice>(line->ref()) : Handle<snd_voice>();
  frame_ = 0;
}

void SpeakingMouth::step(Game& game, SkeletalEntity& character) {
  if (line_.empty()) return;
  const snd_voice* line = game.get(line_);
  if (!line || line->audio_ended || !game.audio().is_playing(line->sound)) {
    line_.reset();
    character.clear_attachment(kMouthSlot);
    return;
  }
  // Frames 0 to 3 show the first shape, 4 to 7 the second, and frame 16 starts the cycle again.
  character.override_attachment(kMouthSlot, kTalking[(frame_ / kFramesPerShape) % kTalking.size()]);
  ++frame_;
}

}  // namespace hp
