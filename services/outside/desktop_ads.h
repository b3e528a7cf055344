#pragma once
// The desktop's ad service: test ads the game draws itself, over everything, inside its window.
// Child-directed: nothing is fetched, no identifier is read or sent anywhere, and a tap on an
// ad opens nothing (it is only reported as a click).
//
// The banner is a soft panel labelled "Test ad", 320 x 50 density-independent pixels, placed in
// the game's port (the picture inside any letterbox bars) by its position codes. The
// interstitial covers the whole window and takes every touch and key press while it is up; its
// close button appears after a delay and closes it.
//
// It answers with the notifications and timings of a mobile mediation service. Every delay
// counts frames, so a headless run gives the same answers on the same frames: the answer to a
// request made in (or just after) frame F with a delay of D frames is heard at the start of
// frame F + D.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/image.h"
#include "runtime/input.h"
#include "core/ad_service.h"

namespace hp {

class Draw;
class ProductSettings;
class World;

// How the test service behaves, from the product settings "ads_test_*".
struct DesktopAdsSettings {
  int banner_load_frames = 30;  // from add_banner to its "banner"/"load"
  int inter_load_frames = 60;   // from load_interstitial to its "inter"/"load"
  bool banner_fills = true;     // a banner request gives a banner (else "load" with status 0)
  bool inter_fills = true;      // an interstitial request gives one (else status 0)
  bool show_fails = false;      // every show answers "inter"/"show" with status 0
  int close_frames = 90;        // from the show to the close button appearing (at most 150)
  // "cmp" notifications sent once after initialisation, in order ("age_gate", "consent_get").
  std::vector<std::string> cmp_actions;

  static DesktopAdsSettings from(const ProductSettings& settings);
};

class DesktopAds : public AdService {
 public:
  DesktopAds(World& world, DesktopAdsSettings settings);
  ~DesktopAds() override;
  DesktopAds(const DesktopAds&) = delete;
  DesktopAds& operator=(const DesktopAds&) = delete;

  // What is on show, for people and tests looking from outside.
  bool interstitial_up() const { return inter_up_; }
  bool banner_shown() const { return banner_loaded_ && banner_visible_; }
  bool close_button_shown() const;
  // The banner's rectangle in window pixels while it is on display.
  struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const {
      return px >= x && px < x + w && py >= y && py < y + h;
    }
  };
  Box banner_box() const;
  Box close_box() const;
  double age() const { return age_; }

 protected:
  void do_init(const std::string& app_key, double mode, const std::string& id1,
               const std::string& id2, const std::string& user) override;
  double do_banner_width() override;
  double do_banner_height() override;
  void do_add_banner(const std::string& placement) override;
  double do_banner_present() override { return banner_loaded_ ? 1 : 0; }
  void do_set_banner_position(double vertical, double horizontal) override;
  void do_set_banner_visible(double visible) override;
  bool do_banner_visible() override { return banner_visible_; }
  bool do_banner_on_display() override { return banner_shown(); }
  void do_load_interstitial() override;
  void do_show_interstitial(const std::string& placement) override;
  nlohmann::json do_read_consent() override { return 0; }
  void do_set_age(double age) override { age_ = age; }

 private:
  struct Answer {
    int64_t due = 0;  // the frame it arrives on
    std::string type, action;
    bool ok = true;
  };
  // Queues an answer `delay` frames from now; a newer request of a load replaces the older.
  void answer(int delay, const std::string& type, const std::string& action, bool ok);
  void forget(const std::string& type, const std::string& action);
  void deliver(const Answer& a);
  void send_due();
  void on_frame(Draw& d);
  bool take_touch(int id, Input::Phase phase, double x, double y);
  bool take_key(Key key);
  void close_interstitial();

  void draw_banner(Draw& d);
  void draw_interstitial(Draw& d);
  void draw_close(Draw& d, const Box& b);
  // A label image ("Test ad") at a pixel size, made once by the text renderer.
  ImageId label(const std::string& text, int size);
  void draw_label(Draw& d, const std::string& text, double size, double cx, double cy,
                  uint32_t rgb);
  void window_size(int& w, int& h) const;

  World& world_;
  DesktopAdsSettings settings_;
  std::vector<Answer> answers_;

  bool banner_loaded_ = false;
  bool banner_visible_ = false;
  double banner_vertical_ = 2, banner_horizontal_ = 0;  // bottom centre until positioned

  bool inter_loaded_ = false;
  bool inter_up_ = false;
  int64_t inter_shown_frame_ = 0;

  // Touches the ads took: where each began.
  enum class Began { Nothing, Banner, Card, Close };
  std::array<Began, kTouchPoints> began_{};
  double age_ = -1;

  std::map<std::pair<std::string, int>, ImageId> labels_;
};

}  // namespace hp
