/*
 * Works out which part of the room a window shows and stores it in the globals and the world's
 * view. Element alignment and the pointer test read those globals, so setup_view has to run before
 * either.
 */
#include "core/view_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/game.h"
#include "runtime/entity.h"

namespace hp {
namespace {

constexpr double kRefWidth = 1024, kRefHeight = 575;
constexpr double kMaxWidth = 1440, kMaxHeight = 800;

int whole_pixels(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

std::optional<ViewFit> fit_view(double w, double h, WindowTurn turn) {
  if (turn == WindowTurn::WhenUpright && w < h) std::swap(w, h);
  // Tested before the division below, so a zero height never reaches it.
  if (w < 1 || h < 1) return std::nullopt;
  const double r0 = kRefWidth / kRefHeight;
  const double r_max = kMaxWidth / kRefHeight;
  const double r_min = kRefWidth / kMaxHeight;
  // Clamping can only lower r for the wide branch and only raise it for the other, so the port
  // never exceeds the window: at 3000 x 1000, r drops from 3 to about 2.504 and port_w is about
  // 2504.
  const double r = std::clamp(w / h, r_min, r_max);
  ViewFit f{};
  if (r > r0) {
    f.game_width = r * kRefHeight;
    f.game_height = kRefHeight;
    f.port_w = h * r;
    f.port_h = h;
    f.view_x = (kRefWidth - f.game_width) / 2;
    f.view_y = 0;
  } else {
    f.game_width = kRefWidth;
    f.game_height = kRefWidth / r;
    f.port_w = w;
    f.port_h = w / r;
    f.view_x = 0;
    f.view_y = (kRefHeight - f.game_height) / 2;
  }
  return f;
}

void setup_view(Game& game) {
  Globals& g = game.g;
  g.ref_width = kRefWidth;
  g.ref_height = kRefHeight;
  g.max_width = kMaxWidth;
  g.max_height = kMaxHeight;

  game.platform().refit_window();
  int w = 0, h = 0;
  game.platform().window_size(w, h);
  const WindowTurn turn = game.device().is_desktop() ? WindowTurn::Never : WindowTurn::WhenUpright;
  const std::optional<ViewFit> fit = fit_view(w, h, turn);
  if (!fit) return;

  g.game_width = fit->game_width;
  g.game_height = fit->game_height;
  g.view_x = fit->view_x;
  g.view_y = fit->view_y;
  g.display_w = fit->port_w;
  g.display_h = fit->port_h;

  View& v = game.view();
  v.x = fit->view_x;
  v.y = fit->view_y;
  v.w = fit->game_width;
  v.h = fit->game_height;
  // Only the view's port is rounded; display_w and display_h keep the exact size.
  v.port_w = whole_pixels(fit->port_w);
  v.port_h = whole_pixels(fit->port_h);
}

void setup_view_start(Game& game) {
  setup_view(game);
}

// No screen of this game keeps its entities between visits, so every element is aligned once,
// when its screen is made, and type 0 always applies.
void align_ui(Game& game, Entity& e, int type) {
  if (type != 0) return;
  const Globals& g = game.g;
  const double cx = g.game_width / 2 + g.view_x;
  const double cy = g.game_height / 2 + g.view_y;
  // view_x is zero or negative, so subtracting it moves right. With game_width 1280 and view_x
  // -128 the centre is 512: x 900 becomes 1028 and x 100 becomes -28.
  e.x = e.x > cx ? e.x - g.view_x : e.x + g.view_x;
  e.y = e.y > cy ? e.y - g.view_y : e.y + g.view_y;
}

bool out_of_port(Game& game) {
  const Globals& g = game.g;
  const double x = game.input().pointer_x();
  const double y = game.input().pointer_y();
  const bool inside_x = x > g.view_x && x < g.view_x + g.game_width;
  const bool inside_y = y > g.view_y && y < g.view_y + g.game_height;
  return !(inside_x && inside_y);
}

}  // namespace hp
