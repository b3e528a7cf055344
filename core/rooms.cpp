#include "core/rooms.h"

#include <cstdlib>

#include "ads/adsZone.h"
#include "core/game.h"
#include "core/start.h"
#include "core/view_fit.h"
#include "games/gallery_control.h"
#include "games/helper.h"
#include "games/training/g0_control.h"
#include "language/btn_loc_back.h"
#include "language/lang_control.h"
#include "runtime/color.h"
#include "ui/btnBack.h"
#include "ui/main_menu.h"

namespace hp {

namespace {

template <class T>
RoomPlacement place(double x, double y) {
  return RoomPlacement{
      [](World& w, double px, double py) -> Entity* { return w.create<T>(px, py); }, x, y};
}

// Every game screen holds its hint timer and its back button, after its own entities.
constexpr double kBackX = 62, kBackY = 58;
std::vector<RoomPlacement> game_layout(std::vector<RoomPlacement> own) {
  own.push_back(place<helper>(0, 0));
  own.push_back(place<btnBack>(kBackX, kBackY));
  return own;
}

void fit(World& w) {
  setup_view(static_cast<Game&>(w));
}

// Calm colours under each screen's picture, so no screen is ever a black void.
constexpr uint32_t kSky = rgb_to_blend(0xBFE6FF);
constexpr uint32_t kPaper = rgb_to_blend(0xF4EEE2);

}  // namespace

void register_rooms(Game& game) {
  // Rooms are added in id order; a mismatch would send every screen change astray.
  const auto add = [&](RoomId expected, Room room) {
    if (game.add_room(std::move(room)) != expected) std::abort();
  };
  add(rm_start, Room{"rm_start", c_white, {place<start>(512, 287.5)}, [](World& w) {
                       setup_view_start(static_cast<Game&>(w));
                     }});
  add(rm_langSel, Room{"rm_langSel", kPaper,
                       {place<lang_control>(0, 0), place<btn_loc_back>(kBackX, kBackY)},
                       [](World& w) { rm_langSel_create(static_cast<Game&>(w)); }});
  add(rm_menu,
      Room{"rm_menu", kSky, {}, [](World& w) { main_menu_create(static_cast<Game&>(w)); }});
  add(rm_parental, Room{"rm_parental", kPaper, {}, fit});
  add(rm_age_input, Room{"rm_age_input", kPaper, {}, fit});
  add(rm_g0_training, Room{"rm_g0_training", kSky, game_layout({place<g0_control>(0, 0)}), fit});
  // The other game screens are only entered from rm_free_res, which fitted the view.
  add(rm_g1_fillTruck,
      Room{"rm_g1_fillTruck", kSky, game_layout({place<adsZone>(754, 0)}), nullptr});
  add(rm_g2_findColor,
      Room{"rm_g2_findColor", kSky, game_layout({place<adsZone>(754, 0)}), nullptr});
  add(rm_g3_fillBoxes, Room{"rm_g3_fillBoxes", kSky, game_layout({}), nullptr});
  add(rm_g4_drinkColors,
      Room{"rm_g4_drinkColors", kSky, game_layout({place<adsZone>(754, 0)}), nullptr});
  add(rm_free_res, Room{"rm_free_res", c_black, {}, fit});
  add(rm_gallery, Room{"rm_gallery", kSky, {place<gallery_control>(0, 0)}, fit});
}

}  // namespace hp
