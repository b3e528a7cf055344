#pragma once
// The ad service as the game uses it (a mobile advertising mediation service, or the desktop's
// test ads): a banner at a corner of the display and interstitials that cover the screen.
//
// Calls return at once. What happens later comes back only as an asynchronous notification
// through the world's queue, a key-value map:
//   {"id": kAdServiceId, "type": "inter" | "banner" | "cmp",
//    "action": "load" | "show" | "close" | "click"   (inter, banner)
//              "age_gate" | "consent_get"            (cmp),
//    "sta": 1 on success, 0 otherwise}
//
// Every call is written to the trace as {"type":"ad","call":NAME,"args":[...]}, NAME being the
// name in the comment of each operation (the per-frame display question only when its answer
// changes). An implementation provides the do_ functions.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace hp {

// The "id" of every notification of the ad service.
inline constexpr const char* kAdServiceId = "ads";

class AdService {
 public:
  // Writes one trace line of a call.
  using TraceCall = std::function<void(const char* call, nlohmann::json args)>;

  virtual ~AdService() = default;
  void set_trace(TraceCall trace) { trace_ = std::move(trace); }

  // "init": the platform's application key, a mode number, the platform's two identifiers and
  // a user text. Notifications may arrive from then on.
  void init(const std::string& app_key, double mode, const std::string& id1, const std::string& id2,
            const std::string& user) {
    trace("init", {app_key, mode, id1, id2, user});
    do_init(app_key, mode, id1, id2, user);
  }
  // "banner_width", "banner_height": the banner's size in display pixels.
  double banner_width() {
    trace("banner_width", {});
    return do_banner_width();
  }
  double banner_height() {
    trace("banner_height", {});
    return do_banner_height();
  }
  // "add_banner": asks for a banner; a "banner"/"load" notification follows.
  void add_banner(const std::string& placement) {
    trace("add_banner", {placement});
    do_add_banner(placement);
  }
  // "banner_present": 1 while a banner exists (has loaded), else 0.
  double banner_present() {
    trace("banner_present", {});
    return do_banner_present();
  }
  // "set_banner_position": where the banner sits, as a vertical and a horizontal code
  // (1 top, 2 bottom; 3 left, 4 right; anything else centres): (1, 4) is the top-right corner.
  void set_banner_position(double vertical, double horizontal) {
    trace("set_banner_position", {vertical, horizontal});
    do_set_banner_position(vertical, horizontal);
  }
  // "set_banner_visible": 0 hides the banner, 1 shows it (once it exists).
  void set_banner_visible(double visible) {
    trace("set_banner_visible", {visible});
    do_set_banner_visible(visible);
  }
  // "banner_visible": whether the banner is set visible.
  bool banner_visible() {
    trace("banner_visible", {});
    return do_banner_visible();
  }
  // "banner_on_display": whether a banner is really on the display now. The game asks this in
  // every frame's drawing, so only a changed answer is traced (with the answer), not each ask.
  bool banner_on_display() {
    const bool on = do_banner_on_display();
    if (on != last_on_display_) trace("banner_on_display", {on});
    last_on_display_ = on;
    return on;
  }
  // "load_interstitial": an "inter"/"load" notification follows.
  void load_interstitial() {
    trace("load_interstitial", {});
    do_load_interstitial();
  }
  // "show_interstitial": it covers the screen; "inter"/"show" with status 0 follows when it
  // cannot be shown, "inter"/"close" with status 1 when the viewer closes it.
  void show_interstitial(const std::string& placement) {
    trace("show_interstitial", {placement});
    do_show_interstitial(placement);
  }
  // "read_consent": the consent value the service holds, to be reported unchanged.
  nlohmann::json read_consent() {
    trace("read_consent", {});
    return do_read_consent();
  }
  // "set_age": the user's age in whole years.
  void set_age(double age) {
    trace("set_age", {age});
    do_set_age(age);
  }

 protected:
  virtual void do_init(const std::string& app_key, double mode, const std::string& id1,
                       const std::string& id2, const std::string& user) = 0;
  virtual double do_banner_width() = 0;
  virtual double do_banner_height() = 0;
  virtual void do_add_banner(const std::string& placement) = 0;
  virtual double do_banner_present() = 0;
  virtual void do_set_banner_position(double vertical, double horizontal) = 0;
  virtual void do_set_banner_visible(double visible) = 0;
  virtual bool do_banner_visible() = 0;
  virtual bool do_banner_on_display() = 0;
  virtual void do_load_interstitial() = 0;
  virtual void do_show_interstitial(const std::string& placement) = 0;
  virtual nlohmann::json do_read_consent() = 0;
  virtual void do_set_age(double age) = 0;

 private:
  void trace(const char* call, nlohmann::json args) {
    if (trace_) trace_(call, args.is_null() ? nlohmann::json::array() : std::move(args));
  }
  TraceCall trace_;
  bool last_on_display_ = false;
};

}  // namespace hp
