#pragma once
// A character's mouth while it says its own line (the training characters naming their colour
// and shape, the drink game's characters naming the juice they want): it moves through the
// rig's mouths for as long as the line plays, and the animation's own mouth shows again after.
// Lines no character says (instructions, requests, praise) are never followed, so no mouth
// moves for them.
#include "runtime/handle.h"

namespace hp {

class Game;
class SkeletalEntity;
class snd_voice;

class SpeakingMouth {
 public:
  // The mouth of the rig's slot "mouth", opening and closing every kFramesPerShape frames.
  static constexpr int kFramesPerShape = 4;

  // Follows `line` (nothing when null: with the sound off no line plays, and no mouth moves).
  void follow(snd_voice* line);
  // Once a frame, in the owner's per-frame update.
  void step(Game& game, SkeletalEntity& character);
  bool speaking() const { return !line_.empty(); }

 private:
  Handle<snd_voice> line_;
  int frame_ = 0;
};

}  // namespace hp
