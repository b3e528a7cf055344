#include "runtime/input.h"

namespace hp {
namespace {

constexpr const char* kKeyNames[kKeyCount] = {"back", "shift", "ctrl", "tab", "home"};

bool valid_point(int id) {
  return id >= 0 && id < kTouchPoints;
}

}  // namespace

bool key_from_name(const std::string& name, Key& out) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (name == kKeyNames[i]) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

const char* key_name(Key k) {
  const int i = static_cast<int>(k);
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : "";
}

bool Input::will_be_down(int id) const {
  if (!valid_point(id)) return false;
  if (captured_[id]) return true;  // held by the capture, as far as anyone feeding touches knows
  bool down = points_[id].down;
  for (const TouchEvent& e : touch_queue_) {
    if (e.id != id) continue;
    if (e.phase == Phase::Down) down = true;
    if (e.phase == Phase::Up) down = false;
  }
  return down;
}

bool Input::queue_touch(int id, Phase phase, double x, double y) {
  if (!valid_point(id)) return false;
  if (captured_[id] && phase != Phase::Down) {
    if (phase == Phase::Up) captured_[id] = false;
    if (capture_.touch) capture_.touch(id, phase, x, y);
    return true;
  }
  const bool down = will_be_down(id);
  if (phase == Phase::Down ? down : !down) return false;
  if (phase == Phase::Down && capture_.touch && capture_.touch(id, phase, x, y)) {
    captured_[id] = true;
    return true;
  }
  touch_queue_.push_back({id, phase, x, y});
  return true;
}

void Input::queue_key(Key key, bool down) {
  const int i = static_cast<int>(key);
  if (i < 0 || i >= kKeyCount) return;
  // Only presses are taken: a release of a key the game never saw pressed changes nothing.
  if (down && capture_.key && capture_.key(key)) return;
  key_queue_.push_back({key, down});
}

void Input::begin_frame() {
  for (TouchPoint& p : points_) p.started = p.ended = false;
  for (KeyState& k : keys_) k.pressed = k.released = false;

  // A point (or key) whose state already changed in this frame keeps its later events queued,
  // in order, for the next frames, so every change is seen for one whole frame.
  std::array<bool, kTouchPoints> changed{}, held_back{};
  std::deque<TouchEvent> later;
  for (const TouchEvent& e : touch_queue_) {
    TouchPoint& p = points_[e.id];
    const bool changes = e.phase != Phase::Move;
    if (held_back[e.id] || (changes && changed[e.id])) {
      held_back[e.id] = true;
      later.push_back(e);
      continue;
    }
    p.x = e.x;
    p.y = e.y;
    if (e.phase == Phase::Down) p.down = p.started = true;
    if (e.phase == Phase::Up) {
      p.down = false;
      p.ended = true;
    }
    changed[e.id] = changed[e.id] || changes;
  }
  touch_queue_ = std::move(later);

  std::array<bool, kKeyCount> key_changed{}, key_held_back{};
  std::deque<KeyEvent> later_keys;
  for (const KeyEvent& e : key_queue_) {
    const int i = static_cast<int>(e.key);
    KeyState& k = keys_[i];
    if (!key_held_back[i] && k.held == e.down) continue;  // a repeat, or an up of a free key
    if (key_held_back[i] || key_changed[i]) {
      key_held_back[i] = true;
      later_keys.push_back(e);
      continue;
    }
    k.held = e.down;
    (e.down ? k.pressed : k.released) = true;
    key_changed[i] = true;
  }
  key_queue_ = std::move(later_keys);
}

}  // namespace hp

namespace hp {

void Input::clear_pointer() {
  for (TouchPoint& p : points_) p.started = p.ended = false;
}

}  // namespace hp
