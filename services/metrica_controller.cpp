/*
 * Reports how a run goes: its start, a regular heartbeat, each room entered and left, and ad
 * activity. Creation loads the record of discovered rooms that each room start then consults.
 * Steps count frames, which room ends and the banner minute turn into reported times, while the ad
 * methods keep running counts and send them through counter().
 */
#include "services/metrica_controller.h"

#include <cmath>

#include "services/analytics.h"
#include "services/discovered_rooms.h"

namespace hp {

namespace {
constexpr double kHeartbeat = 300;      // ten seconds
constexpr double kBannerMinute = 1800;  // one minute of frames
}  // namespace

void metrica_controller::on_create() {
  persistent = true;
  Game& g = game<Game>();
  // The first room entered then counts as 1.
  g.g.visited_room_counter = 0;
  alarm[kSendHeartbeat] = kHeartbeat;
  send_event(g, "new_session");
  send_event(g, "session_numb", g.g.run_count);
  load_discovered(g);
}

void metrica_controller::on_timer(int n) {
  if (n != kSendHeartbeat) return;
  Game& g = game<Game>();
  // Set again on each firing; without this the heartbeat would come only once.
  alarm[kSendHeartbeat] = kHeartbeat;
  send_event(g, "session");
  send_event(g, "10_counter", g.room_name(g.room()));
}

void metrica_controller::on_step() {
  time_in_room += 1;
  if (!banner_vis) return;
  // Counts visible frames only and is kept while the banner is hidden: 1000 frames, a pause and
  // 800 more make one banner minute.
  time_banner += 1;
  if (time_banner >= kBannerMinute) banner_show_time();
}

double metrica_controller::minutes_since_start() const {
  // Started minutes count in full: 61000 ms gives 2.
  return std::ceil(game<Game>().device().ms_since_start() / 60000.0);
}

void metrica_controller::on_room_start() {
  Entity::on_room_start();
  Game& g = game<Game>();
  // rm_free_res is left out of the funnel, the room counter and the discoveries.
  if (g.room() == rm_free_res) return;
  const std::string room = g.room_name(g.room());
  send_event(g, "funnel", room, "enter", minutes_since_start());
  g.g.visited_room_counter += 1;
  // An unrecorded room gives JSON false. The stored 1 is a number, which does not equal false, so
  // a known room is not announced again.
  if (check_discover(g, room) == false) discover_room(g, room);
}

void metrica_controller::on_room_end() {
  Game& g = game<Game>();
  if (g.room() != rm_free_res) {
    const std::string room = g.room_name(g.room());
    // Five parameters, the most send_event takes. The last is time in tens of seconds, rounded up:
    // 450 frames at 30 a second are 15 seconds, sent as 2.
    send_event(g, "user_flow", g.g.run_count, g.g.visited_room_counter, room,
               std::ceil(time_in_room / 30 / 10));
    time_in_room = 0;
    send_event(g, "funnel", room, "end", minutes_since_start());
  }
  Entity::on_room_end();
}

// Sends two events: a third "before_banner" gives {"before_banner":"3"} and then
// {"before_banner":"tick"}.
void metrica_controller::counter(const char* what, double value) {
  Game& g = game<Game>();
  send_event(g, "ads_counter", what, value);
  send_event(g, "ads_counter", what, "tick");
}

void metrica_controller::before_banner() {
  banner_count += 1;
  counter("before_banner", banner_count);
}

void metrica_controller::show_banner() {
  // Lets on_step count banner time until after_banner clears it.
  banner_vis = true;
  counter("show_banner", banner_count);
}

void metrica_controller::after_banner() {
  banner_vis = false;
  counter("after_banner", banner_count);
}

void metrica_controller::banner_show_time() {
  banner_minute += 1;
  time_banner = 0;
  counter("banner_show_time", banner_minute);
}

void metrica_controller::before_inter() {
  inter_count += 1;
  counter("before_inter", inter_count);
}

void metrica_controller::after_inter() {
  counter("after_inter", inter_count);
}

void metrica_controller::no_fill(const std::string& kind) {
  send_event(game<Game>(), "ads_counter", "no_fill", kind);
}

void metrica_controller::describe(nlohmann::json& f) const {
  HP_FIELDS(f, time_in_room, time_banner, banner_vis, banner_count, banner_minute, inter_count);
  describe_alarms(f, {kSendHeartbeat});
}

}  // namespace hp
