#pragma once
// One member of the cast on the review screen: a skeleton that plays each of its animations in
// turn (a short loop at least a second long), painted in a palette colour or untinted.
#include <optional>
#include <string>
#include <vector>

#include "games/character.h"
#include "runtime/skeletal_entity.h"

namespace hp {

class gallery_character : public SkeletalEntity {
 public:
  HP_ENTITY(gallery_character)

  // Plays `animations` in turn, starting with the one at `first`.
  void play_in_turn(std::vector<std::string> animations, size_t first);

  void on_animation_end() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  int shape = -1, color = -1;           // -1: not a shape character
  std::optional<CharacterPaint> paint;  // none: drawn in its own colours

 private:
  void start_current();

  std::vector<std::string> animations_;
  size_t current_ = 0;
  int frames_played_ = 0;
};

}  // namespace hp
