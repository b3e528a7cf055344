#pragma once
// Whether a person can see and use the window, and so whether the game should run: a window
// minimised or hidden is away until it is restored, shown or maximised again; one that lost
// the focus is away until it gets it back, when the product setting counts that. A window
// driven by a program never pauses.
namespace hp {

class WindowPresence {
 public:
  enum class Event { Minimised, Hidden, Restored, Shown, Maximised, FocusLost, FocusGained };

  WindowPresence() = default;
  WindowPresence(bool pause_when_away, bool pause_on_focus_loss)
      : pause_when_away_(pause_when_away), pause_on_focus_loss_(pause_on_focus_loss) {}

  void on(Event e) {
    switch (e) {
      case Event::Minimised:
      case Event::Hidden:
        out_of_sight_ = true;
        break;
      case Event::Restored:
      case Event::Shown:
      case Event::Maximised:
        out_of_sight_ = false;
        break;
      case Event::FocusLost:
        unfocused_ = true;
        break;
      case Event::FocusGained:
        unfocused_ = false;
        break;
    }
  }

  bool paused() const {
    return pause_when_away_ && (out_of_sight_ || (pause_on_focus_loss_ && unfocused_));
  }

 private:
  bool pause_when_away_ = false, pause_on_focus_loss_ = true;
  bool out_of_sight_ = false, unfocused_ = false;
};

}  // namespace hp
