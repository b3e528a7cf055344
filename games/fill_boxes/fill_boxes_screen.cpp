// The fill-the-boxes game's row: the controller, the game's background entity and the moving
// belt. Its hint drags from the first shape of the first box's colour that is not in a box yet
// to that box; with no box, or no such shape, there is none.
#include "games/fill_boxes/g3_background.h"
#include "games/fill_boxes/g3_box.h"
#include "games/fill_boxes/g3_control.h"
#include "games/fill_boxes/g3_conveyor.h"
#include "games/fill_boxes/g3_shape.h"
#include "games/game_screens.h"

namespace hp {

namespace {
std::optional<HintAim> shape_to_first_box(Game& g) {
  const g3_box* box = g.first<g3_box>();
  if (!box) return std::nullopt;
  for (const g3_shape* s : g.all<g3_shape>())
    if (s->color == box->color && !s->placed) return HintAim{{s->x, s->y}, Point2{box->x, box->y}};
  return std::nullopt;
}
}  // namespace

GameScreen fill_boxes_screen() {
  GameScreen row;
  row.room = rm_g3_fillBoxes;
  row.layout = {place<g3_control>(0, 0), place<g3_background>(0, 0), place<g3_conveyor>(512, 0)};
  row.background = "spr_g3_background";
  row.next = rm_g4_drinkColors;
  row.hint = shape_to_first_box;
  row.gesture = HandGesture::drag;
  return row;
}

}  // namespace hp
