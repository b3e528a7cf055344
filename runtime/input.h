#pragma once
// Touch points and desktop keys as the game sees them in one frame. Positions are game units.
// Events are queued between frames and applied at the start of the next one; a touch point
// never starts and ends in one frame: an end that arrives with its start waits a frame.
#include <array>
#include <deque>
#include <functional>
#include <string>

namespace hp {

inline constexpr int kTouchPoints = 5;

enum class Key { Back, Shift, Ctrl, Tab, Home };
inline constexpr int kKeyCount = 5;
// "back", "shift", ... -> Key; false when the name is not a key.
bool key_from_name(const std::string& name, Key& out);
const char* key_name(Key k);

struct TouchPoint {
  bool down = false;     // held at this frame
  bool started = false;  // went down in this frame
  bool ended = false;    // lifted in this frame
  double x = 0, y = 0;   // last known position (kept after the point lifts)
};

class Input {
 public:
  enum class Phase { Down, Move, Up };
  // Queues an event for the next frame. Returns false (and queues nothing) for a point id out
  // of range, or for a move or up of a point that is not down (counting queued events).
  bool queue_touch(int id, Phase phase, double x, double y);
  void queue_key(Key key, bool down);

  // Called by the world at the start of each frame.
  void begin_frame();

  const TouchPoint& point(int id) const { return points_[id]; }
  bool key_held(Key k) const { return keys_[static_cast<int>(k)].held; }
  bool key_pressed(Key k) const { return keys_[static_cast<int>(k)].pressed; }
  bool key_released(Key k) const { return keys_[static_cast<int>(k)].released; }
  // The primary pointer (touch point 0) in game units.
  double pointer_x() const { return points_[0].x; }
  double pointer_y() const { return points_[0].y; }
  // Takes this frame's starts and ends of every point, or a key's press, away from everyone
  // who reads them later in the frame (the touch dispatcher has delivered them).
  void clear_pointer();
  void clear_key_press(Key k) { keys_[static_cast<int>(k)].pressed = false; }
  // Whether point id is down once every queued event has been applied (a point the capture
  // holds counts as down).
  bool will_be_down(int id) const;

  // Something shown over the whole game that takes touches before the game sees them (the
  // desktop's test ads). Every new touch is offered to `touch` first; a touch it takes, with
  // its later moves and its end, goes to it and never reaches the game. A touch that began
  // before stays with the game. `key` is offered every key press; a press it takes is not seen.
  struct Capture {
    std::function<bool(int id, Phase phase, double x, double y)> touch;
    std::function<bool(Key key)> key;
  };
  void set_capture(Capture capture) { capture_ = std::move(capture); }

 private:
  struct TouchEvent {
    int id;
    Phase phase;
    double x, y;
  };
  struct KeyState {
    bool held = false, pressed = false, released = false;
  };
  struct KeyEvent {
    Key key;
    bool down;
  };
  std::array<TouchPoint, kTouchPoints> points_{};
  std::array<KeyState, kKeyCount> keys_{};
  std::deque<TouchEvent> touch_queue_;
  std::deque<KeyEvent> key_queue_;
  Capture capture_;
  std::array<bool, kTouchPoints> captured_{};
};

}  // namespace hp
