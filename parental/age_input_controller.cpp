/*
 * Turns the ad service's notifications into two pieces of state: a global that asks for the age
 * gate and a flag for a pending consent report. The flag is set in on_async, waits in on_step for
 * remote configuration, and is cleared in on_timer just before the report is made.
 */
#include "parental/age_input_controller.h"

#include "core/routines.h"
#include "runtime/ini_file.h"
#include "runtime/number.h"
#include "core/ad_service.h"
#include "services/analytics.h"

namespace hp {

void age_input_controller::on_create() {
  persistent = true;
  depth = 0;
  game<Game>().g.show_age_window = 0;  // not kept between runs
}

void age_input_controller::on_async(const nlohmann::json& data) {
  if (!data.is_object()) return;
  const auto text = [&](const char* key) {
    const auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (text("id") != kAdServiceId || text("type") != "cmp") return;
  const std::string action = text("action");
  if (action == "age_gate") age_gate();
  if (action == "consent_get") consent_asked_ = true;
}

// The timer is armed only while it is idle (below 0); setting it to 2 in each frame would keep it
// from ever running out.
void age_input_controller::on_step() {
  // The report runs after the frame in which the allowed event names are read again.
  if (consent_asked_ && game<Game>().g.remote_init && alarm[kReportConsent] < 0)
    alarm[kReportConsent] = 2;
}

void age_input_controller::on_timer(int n) {
  if (n != kReportConsent || !consent_asked_) return;
  // Cleared before the attempt, so a dropped report waits for another notification instead of
  // being retried every few frames.
  consent_asked_ = false;
  consent_get();
}

void age_input_controller::age_gate() {
  Globals& g = game<Game>().g;
  // Only 0 becomes 1; a gate already asked for, or moved on to another value, is left alone.
  if (num_eq(g.show_age_window, 0)) g.show_age_window = 1;
}

void age_input_controller::consent_get() {
  Game& g = game<Game>();
  if (!g.ads) return;  // the ad-free edition has no service to ask
  IniFile file(g.storage(), kConsentFile);
  if (file.damaged()) sd(g, "consent_info is damaged: the consent is reported again");
  if (file.read_real("consent", "init", 0) != 0) return;
  const nlohmann::json consent = g.ads->read_consent();
  if (!can_send_event(g, "ads_counter")) return;  // dropped: not reported yet
  send_event(g, "ads_counter", "consent", consent);
  // Written after the event is sent; if saving then fails, the failure is only logged and a later
  // notification can report again.
  file.write_real("consent", "init", 1);
  std::string error;
  if (!file.close(&error)) sd(g, "consent_info not saved: " + error);
}

void age_input_controller::describe(nlohmann::json& fields) const {
  fields["consent_asked"] = consent_asked_;
}

void age_input_controller::goto_menu() {
  game<Game>().room_goto(rm_menu);
}

}  // namespace hp
