/*
 * Carries a piece from its entrance to its place on the truck, with a few flags deciding what it
 * reacts to. set_up and animation_ended lead it into its walk; on_press, on_release_anywhere and
 * drop handle a drag and end in free walking, a walk back or a load. Both of those walks finish in
 * on_path_end, which tells them apart by moveBack and hit. p_placed is set as soon as a load is
 * accepted, placed only on arrival. At the end of each step the pose is copied to the drawer.
 */
#include "games/fill_truck/g1_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ads/adsZone.h"
#include "audio/sound.h"
#include "core/routines.h"
#include "core/view_fit.h"
#include "games/fill_truck/g1_control.h"
#include "games/fill_truck/g1_truck.h"
#include "games/fill_truck/g1_wall.h"
#include "games/g1_shapeDrawer.h"
#include "games/hand_helper.h"
#include "games/helper.h"
#include "games/kit/piece_character.h"
#include "games/palette.h"
#include "runtime/color.h"
#include "ui/btnBack.h"
#include "ui/text_image.h"

namespace hp {

namespace {
constexpr double kWalkSpeed = 2;
constexpr double kTilt = 30;
constexpr double kFadeStep = 0.15;
constexpr double kWallPush = 20;
constexpr double kHeldDepth = -3;
constexpr double kWalkingDepth = -1;
constexpr double kIntoTruckSpeed = 10;
constexpr double kWalkBackSpeed = 15;
constexpr int kCheers = 2;      // endings of "Happy1" before it rests and asks the truck to go
constexpr int kAttentions = 2;  // endings of "Attention1" during a hint
constexpr int kBringInBelow = 4;

int random_heading(Game& g) {
  return static_cast<int>(g.random().irandom_range(0, 360));
}
}  // namespace

void g1_shape::on_create() {
  mtObj::on_create();
  normScale = kNormScale;
  busy = true;
}

void g1_shape::on_destroy() {
  Game& g = game<Game>();
  if (Entity* d = world().resolve(drawer)) d->destroy();
  // Held while it fades away with the truck leaving: the other pieces may be taken again and
  // hints come back, as after a release.
  if (md) {
    block_pieces(g, false);
    arm_hint(g, kHintRearm);
  }
  labels_.release(g);
  mtObj::on_destroy();
}

// Null before set_up and once the drawer is gone, so callers test the result. The cast holds
// because set_up stores only a g1_shapeDrawer in drawer.
g1_shapeDrawer* g1_shape::drawer_entity() const {
  return static_cast<g1_shapeDrawer*>(world().resolve(drawer));
}

void g1_shape::play(const std::string& name) {
  if (g1_shapeDrawer* d = drawer_entity()) d->set_animation(name);
}

void g1_shape::set_up() {
  Game& g = game<Game>();
  auto* d = set_up_piece_character<g1_shapeDrawer>(g, *this, {shape, color, normScale, "Appear1"});
  drawer = d->ref();
  image_speed = 2;  // the entrance plays at double speed
}

void g1_shape::on_user(int n) {
  if (n == kSetUp) set_up();
  if (n == kAnimationEnded) animation_ended();
}

// The animation's name tells which stage has ended. An early return leaves the animation as it is
// until its second ending. Each loaded piece asks the truck to go after its cheers, and drive_off
// turns the request down until the truck is full and no piece is still travelling.
void g1_shape::animation_ended() {
  Game& g = game<Game>();
  if (aniName == "Appear1") {
    play("Run1");
    set_speed_direction(kWalkSpeed, random_heading(g));
    busy = false;
    image_speed = 1;
  } else if (aniName == "Attention1") {
    if (++hintCnt < kAttentions) return;
    play("Run1");
    direction = random_heading(g);
  } else if (aniName == "Happy1") {
    if (++happyCnt < kCheers) return;
    play("Idle2");
    if (g1_truck* t = g.first<g1_truck>()) t->user_event(g1_truck::kDriveOff);
  }
}

void g1_shape::on_step() {
  Game& g = game<Game>();
  // A finger outside the visible area moves nothing; the fade still runs, so that a piece on its
  // way out never stays half there.
  const bool outside = out_of_port(g);
  if (!outside) {
    std::vector<CrowdMember> others;
    for (g1_shape* s : g.all<g1_shape>()) others.push_back({s, s});
    update_crowding(*this, *this, others);
  }
  // From full alpha the steps of 0.15 leave 0.1 after six frames, and the seventh is clamped to 0
  // and destroys the piece.
  if (fade) {
    image_alpha = std::max(0.0, image_alpha - kFadeStep);
    if (image_alpha <= 0) {
      destroy();
      return;
    }
  }
  if (outside) return;
  if (md) follow_finger(*this, *this, mt_mouse_x, mt_mouse_y);
  stepCol = false;
}

// The order matters: apply_facing sets tilt and mirroring from direction, the held and loading
// cases then override it, and only the finished pose goes to the drawer. A held piece stands
// upright but may stay mirrored; a loading one loses its mirroring too.
void g1_shape::on_end_step() {
  end_bounce_frame(*this);
  apply_facing(*this, direction, kTilt);
  if (md) {
    image_angle = 0;
    image_yscale = std::fabs(image_yscale);
  }
  if (hit) {
    image_angle = 0;
    image_xscale = std::fabs(image_xscale);
    image_yscale = std::fabs(image_yscale);
  }
  if (g1_shapeDrawer* d = drawer_entity()) copy_pose(*this, *d, {.alpha = true});
}

// Leaves speed alone, so a caller whose piece is already moving sets it to 0 first; otherwise the
// ordinary motion would add to the path.
void g1_shape::walk_to(double to_x, double to_y, double path_speed) {
  auto path = std::make_shared<Path>();
  path->add_point(x, y);
  path->add_point(to_x, to_y);
  direction = point_direction(x, y, to_x, to_y);
  path_start(path, path_speed, true);
}

void g1_shape::on_press() {
  // A piece can be taken only while it walks freely: not during its entrance, on a path, once
  // loaded, or while another piece is held.
  if (md || m_block || busy || placed || moveBack || hit) return;
  Game& g = game<Game>();
  block_pieces(g, true);
  snd(g, "snd_gc_shape_drag_start", 2, false);
  depth = kHeldDepth;
  grab(*this, *this, mt_mouse_x, mt_mouse_y);
  play("Move1");
  image_angle = 0;
  if (helper* h = g.first<helper>()) h->switch_off();
  cancel_hint(g);
}

void g1_shape::on_release_anywhere() {
  if (!md) return;
  Game& g = game<Game>();
  block_pieces(g, false);
  md = false;
  // Both flags are cleared so that drop decides from this release alone.
  hit = false;
  moveBack = false;
  arm_hint(g, kHintRearm);
  drop();
}

// Looks at the truck first, then at the crowd. hit wins over moveBack because pieces already
// riding on the truck count as touching: a right piece dropped across three of them gives touching
// = 3 and moveBack = true, yet it is still loaded. Touching a single piece is allowed, and the
// dropped piece then just walks on.
void g1_shape::drop() {
  Game& g = game<Game>();
  const std::optional<Rect> box = bbox();
  g1_truck* t = g.first<g1_truck>();
  if (t && box) {
    const std::optional<Rect> tb = t->bbox();
    if (tb && box->overlaps(*tb)) {
      if (color == t->color && t->fill < g1_truck::kPlaces)
        hit = true;
      else
        moveBack = true;
    }
  }
  int touching = 0;
  if (box)
    for (g1_shape* s : g.all<g1_shape>()) {
      if (s == this) continue;
      const std::optional<Rect> b = s->bbox();
      if (b && box->overlaps(*b)) ++touching;
    }
  if (touching >= 2) moveBack = true;

  if (hit) {
    moveBack = false;
    send_into_truck(*t);
    return;
  }
  if (moveBack) {
    snd(g, "snd_gc_shape_drag_fail", 2, false);
    speed = 0;
    walk_to(pick_x, pick_y, kWalkBackSpeed);
    play("Run1");
    return;
  }
  depth = kWalkingDepth;
  play("Run1");
}

// Needs fill below kPlaces, which drop has checked. The place is taken before the travel starts,
// so another piece dropped meanwhile gets the next one. For the third load fill is 2, so tx is 70
// and p_depth 3, and with the truck at x = 798 the piece travels to 868.
void g1_shape::send_into_truck(g1_truck& t) {
  Game& g = game<Game>();
  snd(g, "snd_gc_shape_drag_success", 2, false);
  speed = 0;
  direction = 0;
  image_angle = 0;
  ty = g1_truck::kPlaceY;
  tx = t.slot_x[static_cast<size_t>(t.fill)];
  t.fill += 1;
  p_depth = t.fill;
  walk_to(t.x + tx, t.y + ty, kIntoTruckSpeed);
  // walk_to has just turned direction towards the target, so it is set back to 0.
  direction = 0;
  p_placed = true;
  // p_placed is already set, so this piece no longer counts as waiting. Five waiting pieces become
  // 4 after the first load and 3 after the second, which brings in two and makes 5 again; the
  // fourth load repeats this.
  const auto pieces = g.all<g1_shape>();
  const auto waiting =
      std::count_if(pieces.begin(), pieces.end(), [](const g1_shape* s) { return !s->p_placed; });
  if (waiting < kBringInBelow)
    if (g1_control* c = g.first<g1_control>()) c->user_event(g1_control::kBringInTwo);
}

void g1_shape::on_path_end() {
  Game& g = game<Game>();
  if (moveBack) {
    depth = kWalkingDepth;
    moveBack = false;
    speed = kWalkSpeed;
    play("Run1");
    image_speed = 1;
  } else if (hit) {
    placed = true;
    hit = false;
    direction = 0;
    // Gives each load its own depth: the first lies 0.9 above the truck's value and the fifth 0.5,
    // so all stay within one unit of it.
    if (const g1_truck* t = g.first<g1_truck>()) depth = t->depth + 1 - 0.1 * p_depth;
    snd(g, "snd_gc_happy", 2, false);
    play("Happy1");
    image_speed = 1;
  }
}

// Names the same five types that on_collision handles; a new kind of obstacle has to be added in
// both places.
bool g1_shape::listens_to_collision(const Entity& other) const {
  return dynamic_cast<const g1_wall*>(&other) || dynamic_cast<const g1_shape*>(&other) ||
         dynamic_cast<const g1_truck*>(&other) || dynamic_cast<const btnBack*>(&other) ||
         dynamic_cast<const adsZone*>(&other);
}

void g1_shape::on_collision(Entity& other) {
  Game& g = game<Game>();
  if (auto* wall = dynamic_cast<g1_wall*>(&other)) {
    if (moveBack || placed) return;
    let_go_here(*this, *this);
    bounce_off_wall(*this, wall->pos, kWallPush, g.random());
  } else if (auto* s = dynamic_cast<g1_shape*>(&other)) {
    bounce_off_piece_rule(*s);
  } else if (dynamic_cast<g1_truck*>(&other)) {
    // A held, returning, travelling or riding piece may overlap the truck, so only a freely
    // walking one is pushed off.
    if (placed || moveBack || md || hit) return;
    push_off(-5, -10, 90);
  } else if (dynamic_cast<btnBack*>(&other)) {
    if (moveBack) return;
    let_go_here(*this, *this);
    push_off(5, 5, 270);
  } else if (dynamic_cast<adsZone*>(&other)) {
    if (!g.g.ad) return;
    let_go_here(*this, *this);
    push_off(-5, 10, 270);
  }
}

// Both pieces must be walking freely; if either is held, on a path, loaded or marked colskip,
// neither is deflected.
void g1_shape::bounce_off_piece_rule(g1_shape& other) {
  if (colskip || other.colskip) return;
  if (md || moveBack || hit || placed) return;
  if (other.moveBack || other.hit || other.placed || other.md) return;
  bounce_off_piece(*this, *this, other, other);
}

void g1_shape::push_off(double dx, double dy, double heading) {
  x += dx;
  y += dy;
  direction = heading;
}

void g1_shape::on_draw() {
  // The character is painted by its drawer; the piece shows only the diagnostic overlay.
  if (!game<Game>().dev()) return;
  const std::optional<Rect> box = bbox();
  if (!box) return;
  Draw& d = game<Game>().draw();
  d.rect(box->left, box->top, box->right, box->bottom, rgb_to_blend(0x2060FF), 0.8, true);
  // A red dot of radius 10 at the right edge of its box: a strip round its rim and its centre.
  constexpr int kRim = 16;
  std::vector<StripVertex> dot;
  // Rim and centre points alternate, and i runs up to kRim itself so that the last rim point meets
  // the first and closes the disc.
  for (int i = 0; i <= kRim; ++i) {
    const double a = 2 * std::numbers::pi * i / kRim;
    dot.push_back({box->right + 10 * std::cos(a), y + 10 * std::sin(a), rgb_to_blend(0xFF2020), 1});
    dot.push_back({box->right, y, rgb_to_blend(0xFF2020), 1});
  }
  d.triangle_strip(dot);
}

void g1_shape::on_post_draw() {
  // The overlay's texts come over the characters (their drawers paint after the pieces).
  Game& g = game<Game>();
  if (!g.dev()) return;
  const auto text_at = [&](double rx, double ry, const std::string& text, double scale) {
    double wx = 0, wy = 0;
    g.room_to_window(rx, ry, wx, wy);
    draw_text_scaled(g, labels_, wx, wy, text, scale, scale, c_white, 1);
  };
  text_at(x, y, colskip ? "1" : "0", 0.5);
  for (size_t i = 0; i < collist.size(); ++i)
    if (const Entity* e = world().resolve(collist[i]))
      text_at(x, y + 20 * static_cast<double>(i + 1), std::to_string(e->id()), 0.35);
}

void g1_shape::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  describe_piece_character(f, *this, shape, color);
  describe_drawer_owner(f);
  describe_hold(f);
  describe_bounce(f, *this);
  describe_crowd(f, *this);
  HP_FIELDS(f, normScale, busy, pick_x, pick_y, m_block, hit, p_placed, placed, tx, ty, p_depth,
            moveBack, happyCnt, fade, target, hintCnt);
  HP_FIELDS_AS(f, field_ref, drawer);
}

}  // namespace hp
