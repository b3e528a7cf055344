#pragma once
// One of the five pals who cheer in the level-complete celebration. They are the game's own
// shape characters, painted and animated as in the games ("Happy1"), so the child sees the same
// cast everywhere; the celebration's rig only carries their jumps: a bone per pal whose point is
// where the pal's feet stand, and a slot on it (with no picture) whose alpha fades the pal in
// and out. A pal draws just above the skeleton that carries it and goes when that one is gone.
#include <string>

#include "games/character.h"
#include "runtime/skeletal_entity.h"

namespace hp {

class celebration_pal : public SkeletalEntity {
 public:
  HP_ENTITY(celebration_pal)

  void on_step() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  EntityRef carrier;  // the celebration whose bone it stands on
  std::string bone;   // "pal_0" to "pal_4": the bone and the slot of the same name
  int shape = -1, color = -1;
  CharacterPaint paint;

  // Takes the place, size, lean and fade of its bone in the carrier's current pose; false when
  // there is nothing to stand on.
  bool follow(const SkeletalEntity& on);
};

// Puts the five pals on `celebration`'s bones pal_0 to pal_4 (none when its skeleton has no such
// bones, a celebration drawn all by its own pictures).
void create_celebration_pals(Game& game, SkeletalEntity& celebration);

}  // namespace hp
