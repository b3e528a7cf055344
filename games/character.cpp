/*
 * Sets a character up from a shape index and a colour index, then draws it in those colours. The
 * set-up hands the paint back as a plain value that the caller keeps and passes to each draw, so
 * the colours can change between frames without a new set-up. On the entity itself the set-up
 * writes only the sprite, the scale and the animation.
 */
#include "games/character.h"

#include "core/game.h"
#include "runtime/colorize_shader.h"
#include "runtime/skeletal_entity.h"

namespace hp {

namespace {
// The name of a shape, "" for an index outside the table.
std::string shape_name_of(const Game& game, int shape) {
  const auto& names = game.g.shape_name;
  return shape >= 0 && static_cast<size_t>(shape) < names.size() ? names[static_cast<size_t>(shape)]
                                                                 : std::string();
}
}  // namespace

std::string character_sprite(const Game& game, int shape) {
  // An index outside the table gives an empty string, not the bare prefix.
  const std::string name = shape_name_of(game, shape);
  return name.empty() ? std::string() : "spr_a_" + name;
}

CharacterPaint setup_character(Game& game, SkeletalEntity& e, int shape, int color, double s,
                               const std::string& animation) {
  e.set_skeleton(character_sprite(game, shape));
  e.image_xscale = e.image_yscale = character_scale(shape_name_of(game, shape), s);
  e.set_animation(animation);
  // The juice starts empty; a caller that wants one adds it to the paint.
  return CharacterPaint{body_components(game, color), cap_components(game, color), std::nullopt};
}

void draw_character(Game& game, const SkeletalEntity& e, const CharacterPaint& paint) {
  ColorizeShader& shd_spColorize_ = game.shd_spColorize_;
  shd_spColorize_.set_uniform("v_color1", paint.body.r, paint.body.g, paint.body.b, 1);
  shd_spColorize_.set_uniform("v_color2", paint.cap.r, paint.cap.g, paint.cap.b, 1);
  if (paint.juice)
    shd_spColorize_.set_uniform("v_color3", paint.juice->r, paint.juice->g, paint.juice->b, 1);
  // Looked up like the others; nothing sets it and no mask takes it.
  (void)shd_spColorize_.uniform("v_color4");
  e.draw_skeleton(shd_spColorize_.role_colours());
  shd_spColorize_.reset();
}

}  // namespace hp
