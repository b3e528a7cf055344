/*
 * Plays the part of an ad service with a test banner and a test interstitial drawn over the game.
 * The do_ operations record what was asked and queue answers, which come back as events posted to
 * the world. The overlay runs on_frame each frame: it sends the answers that are due, then draws.
 * Touches and keys pass through the capture first, so an ad on screen can take them. An
 * interstitial must have its load answer delivered before it can be shown, and each load allows
 * one showing.
 */
#include "services/outside/desktop_ads.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/color.h"
#include "runtime/draw.h"
#include "runtime/settings.h"
#include "runtime/world.h"

namespace hp {
namespace {

constexpr double kFramesPerSecond = 30;
constexpr double kMaxCloseDelay = 5;  // seconds: a viewer is never kept longer

// The banner's size in density-independent pixels, the common phone banner.
constexpr double kBannerWidthDp = 320, kBannerHeightDp = 50;
// The interstitial's close button: a finger-sized target (at least 64 dp), clear of the corner.
constexpr double kCloseButtonDp = 64, kCloseMarginDp = 14;

// Colours are plain RGB here and go through rgb_to_blend before drawing.
constexpr uint32_t kPanel = 0xF7F6EE;
constexpr uint32_t kPanelEdge = 0xC9C7B8;
constexpr uint32_t kInk = 0x4E5A66;
constexpr uint32_t kBadge = 0xFFD15C;
constexpr uint32_t kBackdrop = 0x2C3A48;

// Rounds to whole frames: 2.6 gives 3, while 0 or a negative number gives 1. A value that is not
// finite gives the fallback.
int frames_setting(const ProductSettings& s, const char* name, int fallback) {
  const double v = s.get_number(name, fallback);
  // Every answer comes at least one frame later, as from a real service.
  return std::isfinite(v) ? std::max(1, static_cast<int>(std::lround(v))) : fallback;
}

// Takes a size, where Draw::rect takes the opposite corner.
void fill(Draw& d, double x, double y, double w, double h, uint32_t rgb, double alpha = 1) {
  d.rect(x, y, x + w, y + h, rgb_to_blend(rgb), alpha);
}

// A thick line as one quad.
void bar(Draw& d, double x1, double y1, double x2, double y2, double width, uint32_t rgb) {
  const double len = std::hypot(x2 - x1, y2 - y1);
  // A line without length has no direction, and the division below would be by zero.
  if (len <= 0) return;
  // (nx, ny) is at right angles to the line and half its width long. From (0,0) to (10,0) with
  // width 4 it is (0,2), so the corners are (0,2), (0,-2), (10,2) and (10,-2).
  const double nx = -(y2 - y1) / len * width / 2, ny = (x2 - x1) / len * width / 2;
  const uint32_t b = rgb_to_blend(rgb);
  // The corners alternate between the two sides, as a triangle strip needs; going round the
  // outline would leave a gap and an overlap.
  const std::array<StripVertex, 4> v{
      StripVertex{x1 + nx, y1 + ny, b, 1}, StripVertex{x1 - nx, y1 - ny, b, 1},
      StripVertex{x2 + nx, y2 + ny, b, 1}, StripVertex{x2 - nx, y2 - ny, b, 1}};
  d.triangle_strip(v);
}

}  // namespace

DesktopAdsSettings DesktopAdsSettings::from(const ProductSettings& s) {
  DesktopAdsSettings out;
  out.banner_load_frames = frames_setting(s, "ads_test_banner_load_frames", out.banner_load_frames);
  out.inter_load_frames = frames_setting(s, "ads_test_inter_load_frames", out.inter_load_frames);
  out.banner_fills = s.get_bool("ads_test_banner_fills", out.banner_fills);
  out.inter_fills = s.get_bool("ads_test_inter_fills", out.inter_fills);
  out.show_fails = s.get_bool("ads_test_show_fails", out.show_fails);
  double delay = s.get_number("ads_test_close_delay", 3);
  // Checked before the clamp, which would let NaN through to lround. Infinity also becomes 3
  // seconds, not the maximum.
  if (!std::isfinite(delay)) delay = 3;
  delay = std::clamp(delay, 0.0, kMaxCloseDelay);
  // The default 3 seconds make 90 frames; a setting of 9 is cut to 5 seconds, or 150 frames, and a
  // negative one gives 0.
  out.close_frames = static_cast<int>(std::lround(delay * kFramesPerSecond));
  const nlohmann::json& cmp = s.get("ads_test_cmp");
  // Anything but an array gives no actions, and entries that are not strings are skipped.
  if (cmp.is_array())
    for (const auto& a : cmp)
      if (a.is_string()) out.cmp_actions.push_back(a.get<std::string>());
  return out;
}

DesktopAds::DesktopAds(World& world, DesktopAdsSettings settings)
    : world_(world), settings_(std::move(settings)) {
  // The overlay and both capture functions hold this object's address, so it must stay in place
  // until the destructor removes them.
  world_.set_overlay([this](Draw& d) { on_frame(d); });
  Input::Capture capture;
  capture.touch = [this](int id, Input::Phase phase, double x, double y) {
    return take_touch(id, phase, x, y);
  };
  capture.key = [this](Key k) { return take_key(k); };
  world_.input().set_capture(std::move(capture));
}

// Uses world_ to take the hooks out, so the world must outlive this object.
DesktopAds::~DesktopAds() {
  world_.set_overlay(nullptr);
  world_.input().set_capture({});
}

// ---------------------------------------------------------------- answers

void DesktopAds::answer(int delay, const std::string& type, const std::string& action, bool ok) {
  // The due frame is the one on which the game hears the answer: asked on frame 100 with a delay
  // of 5, it is due on 105. Delays below 1 count as 1.
  const Answer a{world_.frame() + std::max(1, delay), type, action, ok};
  // Posted now, it is heard at the start of the next frame, whether asked during a frame or
  // between two; later ones wait for the drawing of the frame before they are due.
  if (delay <= 1)
    deliver(a);
  else
    answers_.push_back(a);
}

// The loaded flags change here and not when the load is asked for, so a show request that comes
// before the load answer is refused. A load that did not fill clears the flag.
void DesktopAds::deliver(const Answer& a) {
  if (a.type == "banner" && a.action == "load") banner_loaded_ = a.ok;
  if (a.type == "inter" && a.action == "load") inter_loaded_ = a.ok;
  world_.post(
      {{"id", kAdServiceId}, {"type", a.type}, {"action", a.action}, {"sta", a.ok ? 1 : 0}});
}

// Withdraws answers still waiting, so that a repeated load is answered once: asked on frame 100
// and again on 130 with a delay of 60, only the answer for 190 remains. An answer already posted
// cannot be withdrawn.
void DesktopAds::forget(const std::string& type, const std::string& action) {
  std::erase_if(answers_, [&](const Answer& a) { return a.type == type && a.action == action; });
}

void DesktopAds::send_due() {
  // Posted at the end of this frame, heard at the start of the next: the frame it is due on.
  const int64_t next = world_.frame() + 1;
  // Answers not yet due keep their order. One due on 105 is delivered during frame 104, when next
  // is 105.
  std::vector<Answer> later;
  for (const Answer& a : answers_) {
    if (a.due > next) {
      later.push_back(a);
      continue;
    }
    deliver(a);
  }
  answers_ = std::move(later);
}

// ---------------------------------------------------------------- operations

void DesktopAds::do_init(const std::string&, double, const std::string&, const std::string&,
                         const std::string&) {
  // All are posted at once in the order of the settings, each as a success.
  for (const std::string& action : settings_.cmp_actions) answer(1, "cmp", action, true);
}

double DesktopAds::do_banner_width() {
  // Rounded just as in banner_box(), so the size the game is told matches what is drawn: at
  // density 2.75 the banner is 880 by 138 pixels.
  return std::round(kBannerWidthDp * world_.device().density());
}

double DesktopAds::do_banner_height() {
  return std::round(kBannerHeightDp * world_.device().density());
}

void DesktopAds::do_add_banner(const std::string&) {
  // Only the pending answer goes; banner_loaded_ keeps its value until the new one is delivered.
  forget("banner", "load");
  answer(settings_.banner_load_frames, "banner", "load", settings_.banner_fills);
}

void DesktopAds::do_set_banner_position(double vertical, double horizontal) {
  banner_vertical_ = vertical;
  banner_horizontal_ = horizontal;
}

void DesktopAds::do_set_banner_visible(double visible) {
  banner_visible_ = visible != 0;
}

void DesktopAds::do_load_interstitial() {
  forget("inter", "load");
  answer(settings_.inter_load_frames, "inter", "load", settings_.inter_fills);
}

void DesktopAds::do_show_interstitial(const std::string&) {
  // A refusal changes no state: a loaded interstitial stays loaded, and one already up stays up.
  if (settings_.show_fails || !inter_loaded_ || inter_up_) {
    answer(1, "inter", "show", false);
    return;
  }
  inter_loaded_ = false;  // each interstitial shows once
  // The ad takes input from this moment, though the game hears of the showing only on the next
  // frame.
  inter_up_ = true;
  inter_shown_frame_ = world_.frame();
  answer(1, "inter", "show", true);
}

void DesktopAds::close_interstitial() {
  // inter_loaded_ was cleared at the showing, so another load must succeed before the next one.
  inter_up_ = false;
  answer(1, "inter", "close", true);
}

// ---------------------------------------------------------------- geometry

void DesktopAds::window_size(int& w, int& h) const {
  const FrameDraw& f = world_.draw().frame();
  w = f.window_w;
  h = f.window_h;
}

DesktopAds::Box DesktopAds::banner_box() const {
  const FrameDraw& f = world_.draw().frame();
  const double density = world_.device().density();
  Box b;
  b.w = std::round(kBannerWidthDp * density);
  b.h = std::round(kBannerHeightDp * density);
  // The port lies centred in the window, and the banner is placed within the port: a port 600 wide
  // in a window of 1000 starts at 200.
  const double px = (f.window_w - f.port_w) / 2.0, py = (f.window_h - f.port_h) / 2.0;
  // Vertical 1 is the top and 2 the bottom; horizontal 3 is the left and 4 the right. Any other
  // value centres the banner on that axis.
  const int v = static_cast<int>(banner_vertical_), hz = static_cast<int>(banner_horizontal_);
  // With a port 1800 high in a window of 1920 at density 3, the bottom position is 60 + 1800 - 150
  // = 1710.
  b.y = py + (v == 1 ? 0 : v == 2 ? f.port_h - b.h : (f.port_h - b.h) / 2);
  b.x = px + (hz == 3 ? 0 : hz == 4 ? f.port_w - b.w : (f.port_w - b.w) / 2);
  return b;
}

DesktopAds::Box DesktopAds::close_box() const {
  int ww = 0, wh = 0;
  window_size(ww, wh);
  const double density = world_.device().density();
  const double size = std::round(kCloseButtonDp * density),
               margin = std::round(kCloseMarginDp * density);
  // Measured from the window's top right corner, not the port's. At density 2 in a window 1000
  // wide, the button is 128 pixels square at x 844, y 28.
  return Box{ww - margin - size, margin, size, size};
}

bool DesktopAds::close_button_shown() const {
  // With 90 close frames, an ad shown on frame 200 has its button from frame 290; with 0 it is
  // there at once.
  return inter_up_ && world_.frame() - inter_shown_frame_ >= settings_.close_frames;
}

// ---------------------------------------------------------------- touches and keys

bool DesktopAds::take_touch(int id, Input::Phase phase, double x, double y) {
  double wx = 0, wy = 0;
  // Touches come in room coordinates, while the ad boxes are in window pixels.
  world_.room_to_window(x, y, wx, wy);
  const size_t i = static_cast<size_t>(id);
  if (phase == Input::Phase::Down) {
    // An interstitial takes every press, wherever it lands, so the game beneath gets none.
    if (inter_up_) {
      // What a press began on is settled now. One made before the close button appears stays a
      // press on the card, even if the button then comes up under the finger.
      began_[i] = close_button_shown() && close_box().contains(wx, wy) ? Began::Close : Began::Card;
      return true;
    }
    if (banner_shown() && banner_box().contains(wx, wy)) {
      began_[i] = Began::Banner;
      return true;
    }
    return false;
  }
  // Only the release acts; phases in between leave began_ as it is.
  if (phase != Input::Phase::Up) return true;
  const Began began = began_[i];
  // Cleared so that the next press with this id starts afresh.
  began_[i] = Began::Nothing;
  // A press counts where it is let go, as on a phone's button.
  if (began == Began::Close && inter_up_ && close_box().contains(wx, wy)) close_interstitial();
  // The release may be anywhere, but the ad must still be up: if another finger has closed it, no
  // click is sent.
  if (began == Began::Card && inter_up_) answer(1, "inter", "click", true);
  // The box is worked out again, so a banner hidden or moved away during the press gives no click.
  if (began == Began::Banner && banner_shown() && banner_box().contains(wx, wy))
    answer(1, "banner", "click", true);
  return true;
}

bool DesktopAds::take_key(Key key) {
  // While the interstitial is up all keys are taken; back does nothing until the close button
  // shows.
  if (!inter_up_) return false;
  // The back key leaves the ad as its close button would, once that is shown.
  if (key == Key::Back && close_button_shown()) close_interstitial();
  return true;
}

// ---------------------------------------------------------------- drawing

void DesktopAds::on_frame(Draw& d) {
  // Comes first so that a load delivered now already counts for this frame's drawing.
  send_due();
  if (banner_shown() && !inter_up_) draw_banner(d);
  if (inter_up_) draw_interstitial(d);
}

ImageId DesktopAds::label(const std::string& text, int size) {
  const auto key = std::make_pair(text, size);
  // Found entries include kNoImage for earlier failures. Colour is not part of the key, since
  // draw_label tints the image as it draws.
  if (auto it = labels_.find(key); it != labels_.end()) return it->second;
  ImageId img = kNoImage;
  TextRenderer* tr = world_.platform().text_renderer();
  if (tr && tr->prepare(text, size, 1, 0) && tr->width() > 0 && tr->height() > 0) {
    // Four bytes a pixel; the cast comes first so that the product is not worked out in int.
    std::vector<uint8_t> px(static_cast<size_t>(tr->width()) * tr->height() * 4);
    if (tr->render(px)) {
      img = world_.images().from_pixels(tr->width(), tr->height(), px, "ad_label");
      // With the origin in the middle, the sprite's position is the centre of the text.
      world_.images().set_origin(img, tr->width() / 2.0, tr->height() / 2.0);
    }
  }
  // Remembered even when it failed, so a missing font is not asked for every frame.
  labels_[key] = img;
  return img;
}

void DesktopAds::draw_label(Draw& d, const std::string& text, double size, double cx, double cy,
                            uint32_t rgb) {
  // Sizes are rounded and kept at 6 or more, so small changes in size share one cached image.
  const ImageId img = label(text, std::max(6, static_cast<int>(std::lround(size))));
  if (img != kNoImage) d.sprite(img, 0, cx, cy, 1, 1, 0, rgb_to_blend(rgb));
}

void DesktopAds::draw_banner(Draw& d) {
  // The same box that take_touch tests, so the drawn banner and its touch area agree.
  const Box b = banner_box();
  fill(d, b.x, b.y, b.w, b.h, kPanel);
  // Drawn after the panel, which would otherwise cover the edge.
  d.rect(b.x, b.y, b.x + b.w, b.y + b.h, rgb_to_blend(kPanelEdge), 1, true);
  // A small badge at the left says what this is even without a font.
  const double badge = b.h * 0.5;
  // Half the banner's height, set in by a quarter, so it is centred vertically: 25 pixels square
  // at an offset of 12.5 in a banner 50 high.
  fill(d, b.x + b.h * 0.25, b.y + b.h * 0.25, badge, badge, kBadge);
  draw_label(d, "Test ad", b.h * 0.42, b.x + b.w / 2, b.y + b.h / 2, kInk);
}

void DesktopAds::draw_close(Draw& d, const Box& b) {
  fill(d, b.x, b.y, b.w, b.h, kPanel);
  // The cross fills the middle 40 percent of the button, with strokes at least 2 pixels thick. A
  // button of 128 gives an inset of 38.4 and strokes of 12.8.
  const double m = b.w * 0.3, line = std::max(2.0, b.w * 0.1);
  bar(d, b.x + m, b.y + m, b.x + b.w - m, b.y + b.h - m, line, kInk);
  bar(d, b.x + b.w - m, b.y + m, b.x + m, b.y + b.h - m, line, kInk);
}

void DesktopAds::draw_interstitial(Draw& d) {
  int ww = 0, wh = 0;
  window_size(ww, wh);
  // Covers the whole window, including any margins around the port.
  fill(d, 0, 0, ww, wh, kBackdrop);
  const double cw = ww * 0.6, ch = wh * 0.55;
  // Centres the card: a window of 1000 by 2000 has a card of 600 by 1100 at (200, 450).
  const double cx = (ww - cw) / 2, cy = (wh - ch) / 2;
  fill(d, cx, cy, cw, ch, kPanel);
  fill(d, cx, cy, cw, ch * 0.06, kBadge);
  draw_label(d, "Test ad", ch * 0.2, ww / 2.0, cy + ch * 0.42, kInk);
  draw_label(d, "Interstitial", ch * 0.09, ww / 2.0, cy + ch * 0.66, kInk);
  // Uses the same test as the touches, so the button can be pressed from the first frame it is
  // drawn.
  if (close_button_shown()) {
    draw_close(d, close_box());
    return;
  }
  // Until the close button appears, a bar along the card's foot fills up.
  const double waited = static_cast<double>(world_.frame() - inter_shown_frame_);
  // The share of the wait that has passed: 45 of 90 frames fill half the card's width. The test
  // for 0 guards the division.
  const double part = settings_.close_frames > 0 ? waited / settings_.close_frames : 1;
  fill(d, cx, cy + ch - ch * 0.04, cw * std::clamp(part, 0.0, 1.0), ch * 0.04, kPanelEdge);
}

}  // namespace hp
