// The fill-the-truck game's row: the controller, the four edge walls and the ad zone. Its hint
// drags from the first piece marked for the truck that is not loaded yet to the truck, and that
// piece calls for attention; once all the marked pieces are in, there is no hint.
#include "ads/adsZone.h"
#include "games/fill_truck/g1_control.h"
#include "games/fill_truck/g1_shape.h"
#include "games/fill_truck/g1_truck.h"
#include "games/fill_truck/g1_wall.h"
#include "games/game_screens.h"

namespace hp {

namespace {
constexpr int kAfterHint = 210;  // the controller's kSinceHint, 7 s after each hint

std::optional<HintAim> point_at_target(Game& g) {
  g1_shape* piece = nullptr;
  for (g1_shape* s : g.all<g1_shape>())
    if (s->target && !s->placed) {
      piece = s;
      break;
    }
  const g1_truck* truck = g.first<g1_truck>();
  if (!piece || !truck) return std::nullopt;
  piece->hintCnt = 0;
  piece->play("Attention1");
  if (g1_control* c = g.first<g1_control>()) c->alarm[g1_control::kSinceHint] = kAfterHint;
  const std::optional<Rect> box = truck->bbox();
  const Point2 to = box ? Point2{(box->left + box->right) / 2, (box->top + box->bottom) / 2}
                        : Point2{truck->x, truck->y};
  return HintAim{{piece->x, piece->y}, to};
}
}  // namespace

GameScreen fill_truck_screen() {
  GameScreen row;
  row.room = rm_g1_fillTruck;
  row.layout = {place<g1_control>(0, 0)};
  for (RoomPlacement& wall : g1_walls()) row.layout.push_back(std::move(wall));
  row.layout.push_back(place<adsZone>(754, 0));
  row.background = "spr_g1_background";
  row.next = rm_g2_findColor;
  row.hint = point_at_target;
  row.gesture = HandGesture::drag;
  return row;
}

}  // namespace hp
