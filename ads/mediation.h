#pragma once
// The ad placement: one for the whole run, created by start-up and alive across screens. It
// drives the ad service: a banner at the top-right corner of the display on the five game
// screens (kept while the child goes from one game to the next, hidden elsewhere and while the
// level-complete screen is up, framed by a thin border), and interstitials between turns, at
// most one every 30 seconds, with the game's audio paused while one is on show. Every ad step
// goes to the analytics controller.
//
// Used from outside: user events kHideBanner, kShowBanner and kShowInterstitial; timers
// kCheckBanner (checks and shows the banner) and kLoadInterstitial. A caller of
// kShowInterstitial may register itself in cb_obj / cb_ev: when the interstitial ends or fails,
// its timer kCallerFallback is switched off and that user event runs.
#include <optional>
#include <vector>

#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class metrica_controller;

class mediation : public Entity {
 public:
  HP_ENTITY(mediation)

  static constexpr int kHideBanner = 0;         // user event: hides the banner
  static constexpr int kShowBanner = 1;         // user event: shows the banner
  static constexpr int kShowInterstitial = 10;  // user event: shows an interstitial when it may
  static constexpr int kRequestBanner = 1;      // timer: asks the ad service for a banner
  static constexpr int kCheckBanner = 3;        // timer: checks the banner and shows it
  static constexpr int kLoadInterstitial = 5;   // timer: loads an interstitial
  static constexpr int kSpacingPassed = 10;     // timer: an interstitial may be shown again
  // The timer of a registered caller that is switched off when its interstitial ends: its own
  // fallback for an ad service that never answers.
  static constexpr int kCallerFallback = 0;
  void on_create() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_room_start() override;
  void on_room_end() override;
  void on_async(const nlohmann::json& data) override;
  void on_draw() override {}
  void on_interface_draw() override;
  void describe(nlohmann::json& fields) const override;

  bool time_inter = false;      // 30 seconds since creation or since the last interstitial ended
  bool int_load = false;        // an interstitial is loaded and can be shown
  bool ini_banner = false;      // a banner has been loaded
  EntityRef banner_held;        // the level-complete screen: no banner while it exists
  EntityRef cb_obj;             // whom to call back when an interstitial ends; none if empty
  std::optional<double> cb_ev;  // which of its user events; none when not registered
  double b_width = 0, b_height = 0;  // the banner's size in display pixels
  double xx_pad = 0, yy_pad = 0;     // its left and top in display pixels, once positioned
  // The screens that carry the banner.
  std::vector<RoomId> banner_rooms;

  bool is_banner_room(RoomId r) const;

 private:
  void hide_banner();
  void show_banner();
  void show_interstitial();
  void check_banner();
  void position_banner(RoomId screen);
  void end_interstitial();
  void on_inter(const std::string& action, bool ok);
  void on_banner(const std::string& action, bool ok);
  void draw_frame();
  metrica_controller* metrica() const;
};

}  // namespace hp
