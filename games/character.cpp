#include "games/character.h"

#include "core/game.h"
#include "runtime/colorize_shader.h"
#include "runtime/skeletal_entity.h"

namespace hp {

std::string character_sprite(const Game& game, int shape) {
  const auto& names = game.g.shape_name;
  if (shape < 0 || static_cast<size_t>(shape) >= names.size()) return {};
  return "spr_a_" + names[static_cast<size_t>(shape)];
}

CharacterPaint setup_character(Game& game, SkeletalEntity& e, int shape, int color, double s,
                               const std::string& animation) {
  e.set_skeleton(character_sprite(game, shape));
  const std::string& name = shape >= 0 && static_cast<size_t>(shape) < game.g.shape_name.size()
                                ? game.g.shape_name[static_cast<size_t>(shape)]
                                : std::string();
  e.image_xscale = e.image_yscale = character_scale(name, s);
  e.set_animation(animation);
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
