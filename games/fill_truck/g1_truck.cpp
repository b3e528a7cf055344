/*
 * Keeps the load count and turns a full truck into a departure. Pieces raise fill themselves when
 * they are dropped and later ask for kDriveOff; drive_off checks the request and starts the path,
 * and on_path_end clears up and hands over to the controller. Meanwhile on_end_step keeps the
 * placed pieces at their offsets from the truck.
 */
#include "games/fill_truck/g1_truck.h"

#include <algorithm>

#include "audio/sound.h"
#include "audio/voice.h"
#include "games/fill_truck/g1_control.h"
#include "games/fill_truck/g1_shape.h"

namespace hp {

namespace {
constexpr double kFadeIn = 0.03;
// From x = 798 to -230 is 1028 units, so the drive takes about 86 frames.
constexpr double kDriveSpeed = 12;
}  // namespace

void g1_truck::on_create() {
  mtObj::on_create();
  sprite_index = world().images().sprite("spr_g1_truck");
  // The frame is the truck's colour, so it must not animate.
  image_speed = 0;
}

void g1_truck::on_step() {
  if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + kFadeIn);
}

void g1_truck::on_end_step() {
  for (g1_shape* s : world().all<g1_shape>()) {
    if (!s->placed) continue;
    s->x = x + s->tx;
    s->y = y + s->ty;
  }
}

void g1_truck::on_press() {
  if (moveOut) return;
  Game& g = game<Game>();
  if (world().resolve(nsound)) return;  // its last name line is still playing
  const auto frame = static_cast<size_t>(image_index);
  if (frame >= g.g.color_name.size()) return;
  if (snd_voice* v = sndPlay(g, "en_gc_" + g.g.color_name[frame])) nsound = v->ref();
}

void g1_truck::on_user(int n) {
  if (n == kDriveOff) drive_off();
}

void g1_truck::drive_off() {
  if (fill < kPlaces || moveOut) return;
  Game& g = game<Game>();
  const std::vector<g1_shape*> pieces = g.all<g1_shape>();
  // A full truck waits for a piece still on its way into its place, so that no piece the child
  // put in fades away instead of riding along.
  if (std::any_of(pieces.begin(), pieces.end(), [](const g1_shape* s) { return s->hit; })) return;
  moveOut = true;
  // These pieces vanish within a few frames, long before the drive ends and the next set is laid
  // out.
  for (g1_shape* s : pieces)
    if (!s->placed) s->fade = true;
  auto path = std::make_shared<Path>();
  path->add_point(x, y);
  path->add_point(kGoneX, y);
  path_start(path, kDriveSpeed, true);
  drrSound = snd(g, "snd_g1_truck_moves", 2, false);
  sndPlay(g, "en_gc_win_" + std::to_string(g.random().irandom_range(1, 3)));
}

void g1_truck::on_path_end() {
  Game& g = game<Game>();
  for (g1_shape* s : g.all<g1_shape>())
    if (s->placed) s->destroy();
  if (drrSound != kNoSound) g.audio().stop(drrSound);
  drrSound = kNoSound;
  // The old truck goes before the controller creates the next one, because pieces find their truck
  // with first<g1_truck>().
  destroy();
  if (g1_control* c = g.first<g1_control>()) c->user_event(g1_control::kTruckLeft);
}

void g1_truck::on_room_end() {
  // Leaving the screen in mid-drive skips on_path_end, so the engine sound is stopped here.
  if (drrSound != kNoSound) game<Game>().audio().stop(drrSound);
  mtObj::on_room_end();
}

void g1_truck::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, color, fill, slot_x, moveOut, drrSound);
  HP_FIELDS_AS(f, field_ref, nsound);
}

}  // namespace hp
