/*
 * Works out which edge a wall guards from its shape and layout position, then moves or stretches
 * it to suit the visible area.
 */
#include "games/kit/edge_wall.h"

#include "core/game.h"

namespace hp {

namespace {
constexpr double kMiddleX = 512, kMiddleY = 288;
}

int fit_edge_wall(Entity& wall, const Globals& g, const WallFit& fit) {
  const std::optional<Rect> box = wall.bbox();
  const double w = box ? box->right - box->left : 0;
  const double h = box ? box->bottom - box->top : 0;
  // A square wall, or one without a box (0 by 0), counts as a side wall.
  if (w > h) {
    const bool top = wall.y < kMiddleY;
    if (fit.kind == WallFit::Stretch) {
      wall.image_xscale = g.game_width;
      wall.x = g.view_x + g.game_width / 2;
      wall.y = top ? g.view_y : g.view_y + g.game_height;
    } else {
      // With a band of 0.15 and a visible height of 600, the walls stand 90 and 510 below view_y.
      const double in = fit.band * g.game_height;
      wall.y = top ? g.view_y + in : g.view_y + g.game_height - in;
    }
    return top ? kWallTop : kWallBottom;
  }
  const bool left = wall.x < kMiddleX;
  if (fit.kind == WallFit::Stretch) {
    wall.image_yscale = g.game_height;
    wall.y = g.view_y + g.game_height / 2;
    wall.x = left ? g.view_x : g.view_x + g.game_width;
  }
  return left ? kWallLeft : kWallRight;
}

void edge_wall::on_create() {
  pos = -1;
}

void edge_wall::on_room_start() {
  Entity::on_room_start();
  Game& g = game<Game>();
  // Not done in on_create, because place_walls sets the scales only after creating the wall.
  pos = fit_edge_wall(*this, g.g, fit());
  // The walls are only felt; the development aids show where they are.
  visible = g.dev();
}

void edge_wall::describe(nlohmann::json& f) const {
  HP_FIELDS(f, pos);
}

}  // namespace hp
