#include "games/gallery_character.h"

#include "core/game.h"

namespace hp {

namespace {
// Short loops (a walk, a carry) repeat until they have been seen for about a second.
constexpr int kMinFramesShown = 30;
}  // namespace

void gallery_character::play_in_turn(std::vector<std::string> animations, size_t first) {
  animations_ = std::move(animations);
  current_ = animations_.empty() ? 0 : first % animations_.size();
  start_current();
}

void gallery_character::start_current() {
  frames_played_ = 0;
  if (!animations_.empty()) set_animation(animations_[current_]);
}

void gallery_character::on_animation_end() {
  frames_played_ += anim_frames();
  if (animations_.empty() || frames_played_ < kMinFramesShown) return;
  current_ = (current_ + 1) % animations_.size();
  start_current();
}

void gallery_character::on_draw() {
  if (paint)
    draw_character(game<Game>(), *this, *paint);
  else
    draw_self();
}

void gallery_character::describe(nlohmann::json& f) const {
  HP_FIELDS(f, shape, color);
}

}  // namespace hp
