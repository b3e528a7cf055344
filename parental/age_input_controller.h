#pragma once
// The age gate's controller, created first at start-up and alive for the whole run. It hears
// the ad service's consent notifications ({"id": "ads", "type": "cmp", "action": ...}):
//   "age_gate"     asks for the gate at the next main menu (show_age_window 0 -> 1), once a run;
//   "consent_get"  reports the service's consent value to analytics, once per installation,
//                  guarded by the INI file "consent_info" ([consent] init=1 once reported).
// A damaged consent file counts as not reported: the value is reported once more and the file
// is written whole again.
//
// The report waits until remote configuration has answered (the ad service may ask in the very
// first frames, before the list of events that may be sent is known), and the file records it
// only once the event has really gone to analytics: a report the allowed list dropped is tried
// again at the next "consent_get" instead of being lost for good.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

inline constexpr const char* kConsentFile = "consent_info";

class age_input_controller : public Entity {
 public:
  HP_ENTITY(age_input_controller)

  static constexpr int kReportConsent = 0;  // timer: reports a consent that was asked for
  void on_create() override;
  void on_async(const nlohmann::json& data) override;
  void on_step() override;
  void on_timer(int n) override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  // Leaves the age gate for the main menu with a plain screen change.
  void goto_menu();

 private:
  void age_gate();
  void consent_get();
  bool consent_asked_ = false;  // a "consent_get" waits for remote configuration
};

}  // namespace hp
