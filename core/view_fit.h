#pragma once
// Fitting the view to the window. The game is laid out on a reference area of 1024 x 575; a
// window of another shape shows more of the room to the sides (up to 1440 wide) or above and
// below (up to 800 high). Beyond those shapes the picture is letterboxed.
//
// A phone or tablet held upright still shows the game in landscape (the system turns it), so
// there a window taller than wide is fitted as if turned on its side. A desktop window is never
// turned: one taller than wide gets the tallest view, scaled to the window's width and centred
// with bars above and below.
#include <optional>

namespace hp {

class Game;
class Entity;

struct ViewFit {
  double game_width, game_height;  // the part of the room shown, in game units
  double view_x, view_y;           // its top-left corner: the reference area stays centred
  double port_w, port_h;           // the window pixels it is drawn into (exact, not rounded)
};

enum class WindowTurn { Never, WhenUpright };

// The fit of a window of w x h pixels; nullopt when the window has no area.
std::optional<ViewFit> fit_view(double w, double h, WindowTurn turn = WindowTurn::Never);

// Fits the view to the window as it is now and stores it in the view globals and the world's
// view. A window without area leaves everything but the reference globals as it was.
void setup_view(Game& game);
// The logo screen's fit, the same rule as every other screen.
void setup_view_start(Game& game);

// Moves an element placed on the reference area towards the edge it belongs to, so it keeps its
// distance from the visible edge whatever the window's shape. Only type 0 moves.
void align_ui(Game& game, Entity& e, int type);

// Whether the primary pointer is outside the visible area (on its edge counts as outside).
bool out_of_port(Game& game);

}  // namespace hp
