/*
 * Ties an animated character to the entity that `shape` refers to. While "Run1" plays, the step
 * handler keeps a footstep sound running; when an animation ends, its name goes back to the owner
 * with a user event. Both handlers look the owner up afresh and do nothing when there is none.
 */
#include "games/g2_shapeDrawer.h"

#include "audio/sound.h"
#include "core/game.h"
#include "games/character.h"
#include "games/shape_drawer_owner.h"

namespace hp {

namespace {
constexpr double kFootstepGain = 0.12;

ShapeDrawerOwner* owner_of(World& world, EntityRef ref) {
  return dynamic_cast<ShapeDrawerOwner*>(world.resolve(ref));
}
}  // namespace

void g2_shapeDrawer::on_step() {
  if (animation() != "Run1") return;
  ShapeDrawerOwner* owner = owner_of(world(), shape);
  if (!owner) return;
  Game& g = game<Game>();
  // The handle is kept in the owner, so that g2_shape can stop the steps when pressed.
  if (owner->walk >= 0 && g.audio().is_playing(owner->walk)) return;
  owner->walk = snd(g, "snd_gc_shape_walk", 2, false);
  if (owner->walk >= 0) g.audio().set_gain(owner->walk, kFootstepGain);
}

void g2_shapeDrawer::on_animation_end() {
  const std::string name = animation();
  if (name.empty()) return;
  Entity* e = world().resolve(shape);
  ShapeDrawerOwner* owner = owner_of(world(), shape);
  if (!e || !owner) return;
  // Stored before the event, whose handler in g2_shape reads aniName to choose what follows.
  owner->aniName = name;
  e->user_event(ShapeDrawerOwner::kAnimationEnded);
}

void g2_shapeDrawer::on_draw() {
  const ColorComponents body{colr, colg, colb}, cap{cap_colr, cap_colg, cap_colb};
  draw_character(game<Game>(), *this, CharacterPaint{body, cap, std::nullopt});
}

void g2_shapeDrawer::describe(nlohmann::json& f) const {
  HP_FIELDS(f, colr, colg, colb, cap_colr, cap_colg, cap_colb);
  HP_FIELDS_AS(f, field_ref, shape);
}

}  // namespace hp
