#include "games/win_end.h"

#include "ads/mediation.h"
#include "audio/sound.h"
#include "core/game.h"
#include "core/screen_flow.h"
#include "games/celebration_pal.h"
#include "input/mtObj.h"

namespace hp {

// The ad placement switches off its caller's fallback when the interstitial ends.
static_assert(win_end::kAdTimeOut == mediation::kCallerFallback);

namespace {
constexpr double kDepth = -99999;
constexpr double kHoldFrame = 38;
constexpr int kInterstitialFallback = 150;  // 5 s without word from the ad service
constexpr int kLoadRetry = 60;              // ask for an interstitial 2 s later
// Without its picture the screen still holds briefly, then continues and goes away.
constexpr int kMissingPictureHold = 20;
constexpr const char* kCelebrationSound = "snd_win_end";
constexpr int kCelebrationPriority = 2;  // a game effect

void enable_touch(Game& g, bool on) {
  for (mtObj* e : g.all<mtObj>()) e->mt_enable = on;
}
}  // namespace

mediation* win_end::ads() const {
  return world().first<mediation>();
}

void win_end::on_create() {
  Game& g = game<Game>();
  if (mediation* m = ads()) {
    m->user_event(mediation::kHideBanner);
    m->banner_held = ref();  // hidden the whole time, whatever else asks for the banner
  }
  depth = kDepth;
  std::string error;
  if (auto celebration = SkeletonInstance::load(g.images(), kCelebrationFile, error)) {
    set_skeleton(std::move(*celebration), kCelebrationFile);
    const auto& animations = skeleton().skeleton()->animations;
    if (!animations.empty()) set_animation(animations.begin()->first);
    create_celebration_pals(g, *this);
  } else {
    g.debug_line("win_end: " + error);
  }
  if (anim_frames() <= kHoldFrame) alarm[kHoldWithoutPicture] = kMissingPictureHold;
  // The cheer goes through the sound switch like every effect.
  snd(g, kCelebrationSound, kCelebrationPriority, false);
  enable_touch(g, false);
  inter_only = false;
}

void win_end::on_step() {
  if (!ps && anim_frames() > kHoldFrame && anim_frame() >= kHoldFrame) hold();
}

void win_end::hold() {
  Game& g = game<Game>();
  ps = true;
  image_speed = 0;
  mediation* m = ads();
  if (!g.g.ad || !m) {
    resume();
    return;
  }
  if (!(m->time_inter && m->int_load)) {
    if (!m->int_load) m->alarm[mediation::kLoadInterstitial] = kLoadRetry;
    resume();
    return;
  }
  alarm[kAdTimeOut] = kInterstitialFallback;
  m->user_event(mediation::kShowInterstitial);
  m->cb_obj = ref();
  m->cb_ev = kResume;
}

void win_end::on_timer(int n) {
  if (n == kAdTimeOut) resume();
  if (n == kHoldWithoutPicture && !ps) hold();
}

void win_end::on_user(int n) {
  if (n == kResume) resume();
}

void win_end::resume() {
  Game& g = game<Game>();
  if (mediation* m = ads()) {
    m->cb_obj = EntityRef{};
    m->cb_ev.reset();
  }
  image_speed = 1;
  if (!inter_only) room_goto_ext(g, rm_menu, kFade, true);
  // Without an animation to end, nothing else would take the screen away.
  if (anim_frames() <= kHoldFrame) destroy();
}

void win_end::drop_picture() {
  if (has_skeleton()) game<Game>().images().release(skeleton().atlas());
  clear_skeleton();
}

void win_end::on_animation_end() {
  drop_picture();
  destroy();
}

void win_end::on_destroy() {
  Game& g = game<Game>();
  drop_picture();
  if (mediation* m = ads()) m->alarm[mediation::kCheckBanner] = 1;
  enable_touch(g, true);
}

void win_end::describe(nlohmann::json& f) const {
  HP_FIELDS(f, inter_only, ps);
}

}  // namespace hp
