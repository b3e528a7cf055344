#pragma once
// The ad placement: one for the whole run, created by start-up and alive across screens. It
// drives the ad service: a banner at the top-right corner of the display on the five game
// screens (kept while the child goes from one game to the next, hidden elsewhere and while the
// level-complete screen is up, framed by a thin border), and interstitials between turns, at
// most one every 30 seconds, with the game's audio paused while one is on show. Every ad step
// goes to the analytics controller.
//
// Used from outside: user event 0 hides the banner, 1 shows it, 10 shows an interstitial;
// timer 3 checks and shows the banner, timer 5 loads an interstitial. A caller of user event
// 10 may register itself in cb_obj / cb_ev: when the interstitial ends or fails, its timer 0 is
// switched off and that user event runs.
#include <optional>
#include <vector>

#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class metrica_controller;

class mediation : public Entity {
 public:
  HP_ENTITY(mediation)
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
  void hide_banner();        // user event 0
  void show_banner();        // user event 1
  void show_interstitial();  // user event 10
  void check_banner();       // timer 3
  void position_banner(RoomId screen);
  void end_interstitial();
  void on_inter(const std::string& action, bool ok);
  void on_banner(const std::string& action, bool ok);
  void draw_frame();
  metrica_controller* metrica() const;
};

}  // namespace hp
