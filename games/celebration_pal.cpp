#include "games/celebration_pal.h"

#include <cmath>
#include <numbers>

#include "core/game.h"
#include "core/screen_flow.h"

namespace hp {

namespace {

// Who cheers: the circle in red, the square in yellow, the triangle in blue, the pentagon in
// green and the rectangle in pink, from left to right.
struct PalCast {
  const char* bone;
  int shape, color;
};
constexpr PalCast kCast[] = {
    {"pal_0", 0, 7}, {"pal_1", 3, 8}, {"pal_2", 4, 4}, {"pal_3", 1, 9}, {"pal_4", 2, 5},
};

// The pals' size on the reference screen: a little larger than in the training game.
constexpr double kPalScale = 0.36;
// From a character's centre (its origin) down to the soles of its feet, in the units of a
// character drawn at scale 1.
constexpr double kFeetBelowCentre = 182;

}  // namespace

void create_celebration_pals(Game& game, SkeletalEntity& celebration) {
  const Skeleton* sk = celebration.skeleton().skeleton();
  if (!sk) return;
  for (const PalCast& c : kCast) {
    if (sk->bone_index(c.bone) < 0) continue;
    auto* pal = create_entity<celebration_pal>(game, celebration.x, celebration.y);
    pal->carrier = celebration.ref();
    pal->bone = c.bone;
    pal->shape = c.shape;
    pal->color = c.color;
    pal->depth = celebration.depth - 1;
    pal->paint = setup_character(game, *pal, c.shape, c.color, kPalScale, "Happy1");
    pal->follow(celebration);
  }
}

bool celebration_pal::follow(const SkeletalEntity& on) {
  const Skeleton* sk = on.skeleton().skeleton();
  if (!sk) return false;
  const int b = sk->bone_index(bone);
  if (b < 0) return false;
  const Pose pose = on.skeleton().pose();
  const Affine at =
      Affine::placement(on.x, on.y, on.image_angle, on.image_xscale, on.image_yscale) *
      pose.bones[static_cast<size_t>(b)];
  const double sx = std::hypot(at.a, at.b), sy = std::hypot(at.c, at.d);
  const auto& names = game<Game>().g.shape_name;
  const double base = character_scale(shape >= 0 && static_cast<size_t>(shape) < names.size()
                                          ? names[static_cast<size_t>(shape)]
                                          : std::string(),
                                      kPalScale);
  // The feet stay on the bone's point, so a squash on the bone squashes the pal onto its feet.
  // (The circle's art is drawn twice as large and shown at half scale: the same on screen.)
  const Point2 centre = at.apply({0, -kFeetBelowCentre * kPalScale});
  x = centre.x;
  y = centre.y;
  image_xscale = base * sx;
  image_yscale = base * sy;
  image_angle = std::atan2(-at.b, at.a) * 180 / std::numbers::pi;
  const int s = sk->slot_index(bone);
  image_alpha = (s >= 0 ? pose.slots[static_cast<size_t>(s)].alpha : 1) * on.image_alpha;
  return true;
}

void celebration_pal::on_step() {
  if (!world().resolve(carrier)) destroy();
}

void celebration_pal::on_draw() {
  const auto* on = dynamic_cast<const SkeletalEntity*>(world().resolve(carrier));
  if (!on || !follow(*on) || image_alpha <= 0) return;
  draw_character(game<Game>(), *this, paint);
}

void celebration_pal::describe(nlohmann::json& f) const {
  HP_FIELDS(f, bone, shape, color);
  HP_FIELDS_AS(f, field_ref, carrier);
}

}  // namespace hp
