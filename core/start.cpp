#include "core/start.h"

#include "core/image_cache.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "core/startupset.h"
#include "runtime/number.h"

namespace hp {

void start::on_create() {
  Game& g = game<Game>();
  // The desktop leaves the logo screen on the next frame, before the logo could be seen, so it
  // does not decode the long strip of the logo's animation at all.
  sprite_index = g.device().is_desktop() ? kNoImage : g.images().sprite("spr_logo");
  image_speed = 1;
  // The analytics service first, then the age gate's controller, before any ad service can
  // ask for the gate.
  if (g.analytics) g.analytics->init();
  if (g.hooks.make_age_gate_controller) g.hooks.make_age_gate_controller(g);
  g.g.remote_init = false;
  assets_init = g.device().platform() != PlatformType::Android;
  if (g.device().is_desktop()) {
    user_event(kCreateControllers);
    user_event(kArmExit);
    alarm[kLeave] = 1;
    return;
  }
  // Straight to the output: the sound switches are not loaded yet and do not silence it.
  g.audio().play("snd_start_logo", 10, false);
}

void start::on_user(int n) {
  if (n == kCreateControllers) create_controllers();
  if (n == kArmExit) arm_exit();
}

void start::create_controllers() {
  // Runs once, as soon as both the logo has ended and the platform's files are ready.
  if (controllers_created_) return;
  controllers_created_ = true;
  Game& g = game<Game>();
  startupset(g);
  if (g.hooks.make_controllers) g.hooks.make_controllers(g);
  sd(g, "start: create objects");
  alarm[kStartupDone] = 90;
}

void start::arm_exit() {
  Game& g = game<Game>();
  alarm[kLeave] = g.g.remote_init ? 30 : 90;
  sd(g, "start: goto next time out = " + num_text(alarm[kLeave]));
  if (g.hooks.make_ad_placement) g.hooks.make_ad_placement(g);
}

void start::on_timer(int n) {
  Game& g = game<Game>();
  if (n == kStartupDone) {
    sd(g, "start: create objects end");
    user_event(kArmExit);
  } else if (n == kLeave) {
    leave();
  }
}

void start::leave() {
  Game& g = game<Game>();
  g.images().unload_sprite(sprite_index);  // the logo is not needed again
  sprite_index = kNoImage;
  sd(g, "start: goto next finall");
  RoomId next = g.g.current_mod == "XX" ? rm_langSel : rm_menu;
  if (g.launch_room != kNoRoom) next = g.launch_room;
  room_goto_ext(g, next, kFade, true);
}

bool start::on_last_frame() const {
  const int frames = world().images().frame_count(sprite_index);
  return frames > 0 && image_speed == 0 && num_eq(image_index, frames - 1);
}

void start::on_animation_end() {
  // Only the phones animate the logo to its end; the desktop has left by then.
  if (game<Game>().device().is_desktop()) return;
  sd(game<Game>(), "start: anim final");
  image_speed = 0;
  image_index = std::max(0, world().images().frame_count(sprite_index) - 1);
  if (assets_init) user_event(kCreateControllers);
}

void start::on_async(const nlohmann::json& data) {
  if (!data.is_object()) return;
  auto id = data.find("id");
  if (id == data.end() || !id->is_string() || *id != "assets_copy") return;
  sd(game<Game>(), "start: check_copy finall");
  const bool was_ready = assets_init;
  assets_init = true;
  // A repeated notification must not start the controllers a second time.
  if (!was_ready && image_speed == 0) user_event(kCreateControllers);
}

void start::on_draw() {
  Game& g = game<Game>();
  g.draw().clear(c_white);
  if (g.images().exists(sprite_index)) draw_self();
  if (g.g.remote_init && on_last_frame() && alarm[kLeave] > 2) alarm[kLeave] = 1;
}

void start::describe(nlohmann::json& fields) const {
  HP_FIELDS(fields, assets_init, image_index, image_speed);
  fields["image"] = field_image(sprite_index);
  describe_alarms(fields, {kLeave, kStartupDone});
}

}  // namespace hp
