#include "ads/mediation.h"

#include <algorithm>
#include <array>

#include "core/game_screens.h"
#include "runtime/color.h"
#include "runtime/draw.h"
#include "core/ad_service.h"
#include "services/metrica_controller.h"

namespace hp {

namespace {

constexpr double kBannerRetry = 450;  // 15 seconds
constexpr double kFirstBanner = 150;  // 5 seconds
constexpr double kSpacing = 900;      // 30 seconds between interstitials
constexpr double kInterRetry = 450;
constexpr double kNextInter = 60;    // 2 seconds
constexpr double kBannerEnter = 40;  // a banner screen entered from one without
constexpr double kBannerLoaded = 10;

constexpr uint32_t kFrameColour = 0xE9FFA6;

// Position codes of the ad service: top, right.
constexpr double kTop = 1, kRight = 4;

bool status_of(const nlohmann::json& sta) {
  if (sta.is_boolean()) return sta.get<bool>();
  return sta.is_number() && sta.get<double>() == 1;
}

// The ad service's application settings of the platform: a key and two identifiers.
struct AppSettings {
  std::string key, id1, id2;
};

AppSettings app_settings(Game& g) {
  // The desktop build uses the settings of the other mobile platform, as for the store links.
  const bool ios = g.device().platform() == PlatformType::Ios;
  const nlohmann::json& s = g.settings().get(ios ? "ads_app_ios" : "ads_app_android");
  AppSettings out;
  if (!s.is_object()) return out;
  out.key = s.value("app_key", "");
  const auto ids = s.find("ids");
  if (ids != s.end() && ids->is_array() && ids->size() == 2 && (*ids)[0].is_string() &&
      (*ids)[1].is_string()) {
    out.id1 = (*ids)[0].get<std::string>();
    out.id2 = (*ids)[1].get<std::string>();
  }
  return out;
}

}  // namespace

void mediation::on_create() {
  persistent = true;
  Game& g = game<Game>();
  banner_rooms.clear();
  for (const GameScreen& row : g.screens.rows())
    if (row.banner) banner_rooms.push_back(row.room);
  time_inter = int_load = ini_banner = false;
  if (g.ads) {
    const AppSettings app = app_settings(g);
    g.ads->init(app.key, 0, app.id1, app.id2, "");
  }
  alarm[kRequestBanner] = kFirstBanner;
  alarm[kSpacingPassed] = kSpacing;
  alarm[kLoadInterstitial] = kSpacing;
  cb_obj = EntityRef{};
  cb_ev.reset();
  xx_pad = yy_pad = 0;
  b_width = g.ads ? g.ads->banner_width() : 0;
  b_height = g.ads ? g.ads->banner_height() : 0;
}

bool mediation::is_banner_room(RoomId r) const {
  return std::find(banner_rooms.begin(), banner_rooms.end(), r) != banner_rooms.end();
}

metrica_controller* mediation::metrica() const {
  return world().first<metrica_controller>();
}

// ---------------------------------------------------------------- timers and user events

void mediation::on_timer(int n) {
  Game& g = game<Game>();
  if (n == kRequestBanner && g.ads) g.ads->add_banner("");
  if (n == kCheckBanner) check_banner();
  if (n == kLoadInterstitial && !int_load && g.ads) g.ads->load_interstitial();
  if (n == kSpacingPassed) time_inter = true;
}

void mediation::check_banner() {
  Game& g = game<Game>();
  if (g.g.ad == 0 || !g.ads) return;
  if (g.ads->banner_present() == 0) {
    // A banner that went away is asked for again at once, unless a request is pending.
    if (alarm[kRequestBanner] > 0) return;
    ini_banner = false;
    alarm[kRequestBanner] = 1;
    return;
  }
  position_banner(g.room());
}

void mediation::on_user(int n) {
  if (n == kHideBanner) hide_banner();
  if (n == kShowBanner) show_banner();
  if (n == kShowInterstitial) show_interstitial();
}

void mediation::hide_banner() {
  Game& g = game<Game>();
  if (!g.ads) return;
  const bool was_visible = g.ads->banner_visible();
  g.ads->set_banner_visible(0);
  if (was_visible)
    if (metrica_controller* m = metrica()) m->after_banner();
}

void mediation::show_banner() {
  Game& g = game<Game>();
  if (!g.ads || g.resolve(banner_held)) return;
  metrica_controller* m = metrica();
  const auto counted = [m] { return m && m->banner_vis; };
  if (ini_banner && !counted() && m) m->before_banner();
  g.ads->set_banner_visible(1);
  if (g.ads->banner_present() != 0 && ini_banner && !counted() && m) m->show_banner();
}

void mediation::show_interstitial() {
  Game& g = game<Game>();
  if (g.g.ad == 0 || !time_inter) return;
  if (!int_load || !g.ads) {
    alarm[kLoadInterstitial] = kNextInter;
    return;
  }
  g.audio().pause_all();
  if (metrica_controller* m = metrica()) m->before_inter();
  g.ads->show_interstitial("");
}

void mediation::position_banner(RoomId screen) {
  Game& g = game<Game>();
  if (!is_banner_room(screen) || !g.ads) return;
  g.ads->set_banner_position(kTop, kRight);
  xx_pad = g.g.display_w - b_width;
  yy_pad = 0;
  user_event(kShowBanner);
}

// ---------------------------------------------------------------- screens

void mediation::on_room_start() {
  Entity::on_room_start();
  Game& g = game<Game>();
  if (g.room() == rm_free_res) return;
  // Coming from a banner screen the banner was kept on when that screen ended.
  if (is_banner_room(g.g.room_pre)) return;
  if (!is_banner_room(g.room())) return;
  alarm[kCheckBanner] = kBannerEnter;
}

void mediation::on_room_end() {
  Game& g = game<Game>();
  if (g.room() != rm_free_res) {
    // room_pre already holds the screen that is ending.
    if (is_banner_room(g.g.room_next_) && is_banner_room(g.g.room_pre)) {
      if (g.g.ad != 0) position_banner(g.g.room_next_);
    } else {
      hide_banner();
    }
  }
  Entity::on_room_end();
}

// ---------------------------------------------------------------- notifications

void mediation::on_async(const nlohmann::json& data) {
  if (!data.is_object() || data.value("id", nlohmann::json()) != kAdServiceId) return;
  const nlohmann::json type = data.value("type", nlohmann::json());
  const nlohmann::json action = data.value("action", nlohmann::json());
  if (!action.is_string()) return;
  const bool ok = status_of(data.value("sta", nlohmann::json()));
  if (type == "inter") on_inter(action.get<std::string>(), ok);
  if (type == "banner") on_banner(action.get<std::string>(), ok);
}

void mediation::on_inter(const std::string& action, bool ok) {
  if (action == "load") {
    int_load = ok;
    if (ok) return;
    if (metrica_controller* m = metrica()) m->no_fill("inter");
    alarm[kLoadInterstitial] = kInterRetry;
    return;
  }
  // One that cannot be shown ends just like one that was closed.
  if ((action == "close" && ok) || (action == "show" && !ok)) end_interstitial();
}

void mediation::end_interstitial() {
  Game& g = game<Game>();
  // A caller that went away (its own fallback ran) finds nothing to call back.
  if (Entity* caller = g.resolve(cb_obj); caller && cb_ev) {
    caller->alarm[kCallerFallback] = -1;
    caller->user_event(static_cast<int>(*cb_ev));
  }
  cb_obj = EntityRef{};
  cb_ev.reset();
  g.audio().resume_all();
  time_inter = false;
  alarm[kLoadInterstitial] = kNextInter;
  alarm[kSpacingPassed] = kSpacing;
  int_load = false;
  if (metrica_controller* m = metrica()) m->after_inter();
}

void mediation::on_banner(const std::string& action, bool ok) {
  if (action != "load") return;
  if (!ok) {
    ini_banner = false;
    if (metrica_controller* m = metrica()) m->no_fill("banner");
    alarm[kRequestBanner] = kBannerRetry;
    return;
  }
  ini_banner = true;
  alarm[kCheckBanner] = kBannerLoaded;
}

// ---------------------------------------------------------------- the frame

void mediation::on_interface_draw() {
  Game& g = game<Game>();
  if (g.ads && g.ads->banner_on_display()) draw_frame();
}

void mediation::draw_frame() {
  Game& g = game<Game>();
  Draw& d = g.draw();
  // Display pixels are the port's; in a letterboxed window the port sits centred.
  const FrameDraw& f = d.frame();
  const double ox = (f.window_w - g.g.display_w) / 2, oy = (f.window_h - g.g.display_h) / 2;
  const double u = b_width / 320, h = u, s = 5 * u;
  const double l = ox + xx_pad - h, t = oy + yy_pad - h;
  const double r = ox + xx_pad + b_width + h, b = oy + yy_pad + b_height + h;
  const uint32_t c = rgb_to_blend(kFrameColour);
  // The banner covers the middle, so the filled rectangle shows as a border h wide.
  d.rect(l, t, r, b, c, 1);

  // The soft fringe, fading outwards, bevelled at the corners: each corner's two outer points
  // lie s/2 along one side and s out from the other.
  const double fade = 0.2;
  const std::array<std::array<double, 2>, 4> inner{{{l, t}, {r, t}, {r, b}, {l, b}}};
  const std::array<std::array<double, 4>, 4> outer{{
      {l - s, t - s / 2, l - s / 2, t - s},
      {r + s / 2, t - s, r + s, t - s / 2},
      {r + s, b + s / 2, r + s / 2, b + s},
      {l - s / 2, b + s, l - s, b + s / 2},
  }};
  std::vector<StripVertex> strip;
  strip.reserve(18);
  for (size_t k = 0; k < 4; ++k) {
    const StripVertex in{inner[k][0], inner[k][1], c, 1};
    strip.push_back(in);
    strip.push_back({outer[k][0], outer[k][1], c, fade});
    strip.push_back(in);
    strip.push_back({outer[k][2], outer[k][3], c, fade});
  }
  strip.push_back({inner[0][0], inner[0][1], c, 1});
  strip.push_back({outer[0][0], outer[0][1], c, fade});
  d.triangle_strip(strip);
}

// ---------------------------------------------------------------- the state answer

void mediation::describe(nlohmann::json& f) const {
  const Game& g = game<Game>();
  HP_FIELDS(f, time_inter, int_load, ini_banner, b_width, b_height, xx_pad, yy_pad);
  HP_FIELDS_AS(f, field_ref, banner_held, cb_obj);
  f["cb_ev"] = cb_ev ? nlohmann::json(*cb_ev) : nlohmann::json(nullptr);
  nlohmann::json rooms = nlohmann::json::array();
  for (RoomId r : banner_rooms) rooms.push_back(g.room_json(r));
  f["banner_rooms"] = rooms;
  describe_alarms(f, {kRequestBanner, kCheckBanner, kLoadInterstitial, kSpacingPassed});
}

}  // namespace hp
