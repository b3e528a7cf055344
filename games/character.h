#pragma once
// Painting a shape character: the set-up every game does (sprite of its shape, scale, colours,
// first animation) and the recoloured draw through the shader's uniforms.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "games/palette.h"

namespace hp {

class Game;
class SkeletalEntity;

// The animations every character sprite carries.
inline constexpr std::array<std::string_view, 10> kCharacterAnimations = {
    "Appear1", "Idle1", "Idle2", "Run1", "Move1", "Happy1", "Attention1", "No1", "No2", "Drink1"};

// The skeletal sprite of a shape: "spr_a_" + its name.
std::string character_sprite(const Game& game, int shape);

struct CharacterPaint {
  ColorComponents body, cap;
  std::optional<ColorComponents> juice;  // only the drink game's characters have one
};

// Character set-up: the sprite of `shape`, x and y scale `s` (half for the circle), the
// components of `color`, and `animation` started. Gives the paint the entity draws with.
CharacterPaint setup_character(Game& game, SkeletalEntity& e, int shape, int color, double s,
                               const std::string& animation);

// Draws the entity's current frame with the recolouring shader: body in "v_color1", cap in
// "v_color2", juice (when there is one) in "v_color3".
void draw_character(Game& game, const SkeletalEntity& e, const CharacterPaint& paint);

}  // namespace hp
