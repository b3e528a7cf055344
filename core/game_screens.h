#pragma once
// The table of game screens: one row per game, read by everything that treats the game screens
// alike, so that nothing outside a game's own folder names its screen. The background draws the
// row's picture, the music choice plays the action music, the ad placement carries its banner,
// the menu's game buttons start the rows in order, the training game and the others hand over to
// the row's next screen in the learning sequence, and the hint timer and its hand ask the row
// what to point at and how. The rooms themselves (ids, names) stay in core/rooms.h; the room
// registry builds each game screen's layout from its row.
//
// Each game fills its row in its own folder; games/game_screens.cpp adds the five rows in the
// order of the menu's buttons and of the learning sequence (games/README.md).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/room.h"
#include "runtime/skeleton.h"
#include "runtime/world.h"

namespace hp {

class Game;

// The hand's gesture on a screen: a tap in place, or a grab, a carry to where the thing belongs
// and a release there.
enum class HandGesture { tap, drag };

// What a hint points at: where the hand starts (its fingertip), and for a drag where it ends.
struct HintAim {
  Point2 at;
  std::optional<Point2> to;
};

// Asked by the hint timer in a frame in which the hint flag `help` is raised, after every
// per-frame update of that frame, so the game's pieces have already reacted to the flag. It may
// act on the game's pieces (a character calling for attention) and answers where the hand goes,
// or nothing for no hand. The hint timer lowers the flag afterwards either way.
using HintHook = std::function<std::optional<HintAim>(Game&)>;

// Opens the level-complete screen over the current game screen (the back button's way out).
using LevelCompleteHook = std::function<void(Game&)>;

// An entity the screen's layout places, with its position.
template <class T>
RoomPlacement place(double x, double y) {
  return RoomPlacement{
      [](World& w, double px, double py) -> Entity* { return w.create<T>(px, py); }, x, y};
}

struct GameScreen {
  RoomId room = kNoRoom;
  // The game's own entities placed by the screen's layout (its controller, the ad zone), in
  // creation order; the registry adds the hint timer and the back button after them.
  std::vector<RoomPlacement> layout;
  std::string background;  // the built-in picture the background draws on this screen
  bool banner = true;      // the ad placement shows its banner here
  bool action_music = true;
  // Where the learning sequence goes after this game's last turn (rm_menu after the last game).
  RoomId next = kNoRoom;
  HintHook hint;  // none: a raised hint flag is only lowered
  HandGesture gesture = HandGesture::tap;
  double hand_angle = 0;  // the hand's rotation, in degrees
};

class GameScreens {
 public:
  // Adds a row; a second row for the same room is a programming error and aborts.
  void add(GameScreen row);
  // The row of `room`, or null when it is not a game screen. The rows are set up with the
  // game and only read afterwards; the changeable form is for tests that put a probe's hook in.
  const GameScreen* find(RoomId room) const;
  GameScreen* find(RoomId room) {
    return const_cast<GameScreen*>(static_cast<const GameScreens*>(this)->find(room));
  }
  // The rows in the order they were added: the menu's game buttons and the learning sequence.
  const std::vector<GameScreen>& rows() const { return rows_; }

  // The same for every game screen.
  LevelCompleteHook open_level_complete;

 private:
  std::vector<GameScreen> rows_;
};

// The row of the current screen, or null off the game screens.
const GameScreen* current_game_screen(const Game& game);

}  // namespace hp
