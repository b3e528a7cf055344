#pragma once
// The analytics controller: the run's own events (its start, a heartbeat every ten seconds,
// the way through the screens with the time on each, the screens seen for the first time) and
// the banner and interstitial counters the ad placement reports to it.
#include <string>

#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class metrica_controller : public Entity {
 public:
  HP_ENTITY(metrica_controller)

  static constexpr int kSendHeartbeat = 0;  // timer: every ten seconds, the heartbeat events
  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_room_start() override;
  void on_room_end() override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  // Called by the ad placement.
  void before_banner();
  void show_banner();
  void after_banner();
  void banner_show_time();
  void before_inter();
  void after_inter();
  void no_fill(const std::string& kind);

  double time_in_room = 0;
  double time_banner = 0;
  bool banner_vis = false;
  double banner_count = 0;
  double banner_minute = 0;
  double inter_count = 0;

 private:
  double minutes_since_start() const;
  void counter(const char* what, double value);
};

}  // namespace hp
