#include "games/find_color/g2_shape.h"

#include <cmath>

#include "ads/adsZone.h"
#include "audio/sound.h"
#include "audio/voice.h"
#include "core/routines.h"
#include "games/find_color/g2_control.h"
#include "games/find_color/g2_wall.h"
#include "games/g2_shapeDrawer.h"
#include "games/helper.h"
#include "games/kit/piece_character.h"
#include "ui/btnBack.h"

namespace hp {

namespace {
constexpr double kWallPush = 10;
constexpr double kTurnJitter = 20;
constexpr int kAttentions = 2;  // endings of "Attention1" during a hint
constexpr int kCurvePoints = 24;
constexpr double kStraightWithin = 40;  // this near the bend, or past it, the run-off is straight

int random_heading(Game& g) {
  return static_cast<int>(g.random().irandom_range(0, 360));
}
}  // namespace

std::shared_ptr<Path> run_off_path(double x, double y) {
  auto path = std::make_shared<Path>();
  path->add_point(x, y);
  if (x > g2_shape::kBendX + kStraightWithin) {
    // A cubic from the start to the bend, leaving straight towards it and arriving heading left,
    // so the curve runs on into the straight line to the end without a corner.
    const double bx = g2_shape::kBendX, by = g2_shape::kBendY;
    const double c1x = x + (bx - x) / 3, c1y = y + (by - y) / 3;
    const double c2x = bx + (x - bx) / 3, c2y = by;
    for (int i = 1; i <= kCurvePoints; ++i) {
      const double t = static_cast<double>(i) / kCurvePoints, u = 1 - t;
      path->add_point(u * u * u * x + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * bx,
                      u * u * u * y + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * by);
    }
  }
  path->add_point(g2_shape::kGoneX, g2_shape::kGoneY);
  return path;
}

void g2_shape::on_create() {
  mtObj::on_create();
  mt_reach = true;  // a tap on its cap, hands or feet counts
  shapeSize = kScale;
  busy = true;
}

void g2_shape::on_destroy() {
  if (Entity* d = world().resolve(drawer)) d->destroy();
  mtObj::on_destroy();
}

g2_shapeDrawer* g2_shape::drawer_entity() const {
  return static_cast<g2_shapeDrawer*>(world().resolve(drawer));
}

void g2_shape::play(const std::string& name) {
  if (g2_shapeDrawer* d = drawer_entity()) d->set_animation(name);
}

void g2_shape::on_user(int n) {
  if (n == kSetUp) set_up();
  if (n == kAnimationEnded) animation_ended();
  if (n == kCheer) cheer();
}

void g2_shape::set_up() {
  Game& g = game<Game>();
  shapeSize = character_scale(g.g.shape_name[static_cast<size_t>(shape)], kScale);
  auto* d = set_up_piece_character<g2_shapeDrawer>(g, *this, {shape, color, kScale, "Appear1"});
  drawer = d->ref();
  busy = true;
}

void g2_shape::walk_on() {
  play("Run1");
  set_speed_direction(kWalkSpeed, random_heading(game<Game>()));
}

void g2_shape::animation_ended() {
  Game& g = game<Game>();
  if (aniName == "Appear1") {
    walk_on();
    busy = false;
  } else if (aniName == "Attention1") {
    if (++hintCnt < kAttentions) return;
    walk_on();
  } else if (aniName == "Happy1" || aniName == "No1") {
    if (aniName == "Happy1" && happy) return;  // the cheer repeats while the found one runs
    walk_on();
    nono = false;
    // Presses come back once nobody is saying no any more: a cheer that ends while another
    // character shakes its head leaves everyone waiting for that head.
    const auto all = g.all<g2_shape>();
    for (const g2_shape* s : all)
      if (s->nono) return;
    for (g2_shape* s : all)
      if (const g2_shapeDrawer* d = s->drawer_entity(); !d || d->animation() != "Appear1")
        s->busy = false;
  }
}

void g2_shape::cheer() {
  speed = 0;
  direction = 0;
  happy = true;
  play("Happy1");
}

void g2_shape::on_step() {
  Game& g = game<Game>();
  stepCol = false;
  if (hit) {
    if (g.all<g2_shape>().size() > 1) return;
    // The last of the set: the praise line halfway along its way out, once.
    if (!inspPlay && path.active() && path.position > 0.5) {
      inspPlay = true;
      sndPlay(g, "en_gc_win_" + std::to_string(g.random().irandom_range(1, 3)));
    }
    return;
  }
  if (target && g.g.help != 0) {
    snd(g, "snd_gc_attention", 2, false);
    hintCnt = 0;
    speed = 0;
    play("Attention1");
    g.g.target_x = x;
    g.g.target_y = y;
  }
}

void g2_shape::on_end_step() {
  end_bounce_frame(*this);
  // Running off, it faces the way the curve takes it.
  if (hit && (x != xprevious || y != yprevious))
    direction = point_direction(xprevious, yprevious, x, y);
  apply_facing(*this, direction, kTilt);
  if (g2_shapeDrawer* d = drawer_entity()) copy_pose(*this, *d, {});
}

void g2_shape::on_press() {
  if (busy) return;
  Game& g = game<Game>();
  g.audio().stop_asset("snd_gc_attention");
  if (walk >= 0) g.audio().stop(walk);
  if (target)
    run_off();
  else
    say_no();
  arm_hint(g, kHintRearm);
  cancel_hint(g);
}

void g2_shape::run_off() {
  Game& g = game<Game>();
  snd(g, "snd_g2_shape_tap_right", 2, false);
  speed = 0;
  direction = 0;
  image_angle = 0;
  play("Run1");
  hit = true;
  path_start(run_off_path(x, y), kRunOffSpeed, true);
  for (g2_shape* s : g.all<g2_shape>())
    if (s != this) s->user_event(kCheer);
}

void g2_shape::say_no() {
  Game& g = game<Game>();
  snd(g, "snd_g2_shape_tap_fail", 2, false);
  speed = 0;
  direction = 0;
  for (g2_shape* s : g.all<g2_shape>()) s->busy = true;
  play("No1");
  nono = true;
}

void g2_shape::on_path_end() {
  if (!hit) return;
  Game& g = game<Game>();
  for (g2_shape* s : g.all<g2_shape>()) s->happy = false;
  destroy();
  if (g2_control* c = g.first<g2_control>()) c->user_event(g2_control::kNextColour);
}

bool g2_shape::listens_to_collision(const Entity& other) const {
  return dynamic_cast<const g2_wall*>(&other) || dynamic_cast<const g2_shape*>(&other) ||
         dynamic_cast<const adsZone*>(&other) || dynamic_cast<const btnBack*>(&other);
}

void g2_shape::on_collision(Entity& other) {
  // On its way out it passes through everything.
  if (hit) return;
  Random& rnd = game<Game>().random();
  if (auto* wall = dynamic_cast<g2_wall*>(&other)) {
    bounce_off_wall(*this, wall->pos, kWallPush, rnd);
  } else if (auto* s = dynamic_cast<g2_shape*>(&other)) {
    if (s->hit || nono) return;
    bounce_off_piece(*this, *this, *s, *s);
  } else {
    turn_back(*this, kTurnJitter, rnd);
  }
}

void g2_shape::on_draw() {
  // The drawer paints the character.
}

void g2_shape::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  describe_piece_character(f, *this, shape, color);
  describe_drawer_owner(f);
  describe_bounce(f, *this);
  HP_FIELDS(f, shapeSize, busy, target, hit, happy, nono, inspPlay, hintCnt);
  HP_FIELDS_AS(f, field_ref, drawer);
}

}  // namespace hp
