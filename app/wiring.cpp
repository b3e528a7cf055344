/*
 * Makes a game and connects it to its screens and controllers before any room is started. The
 * hooks are filled first, then the table of game screens, then the rooms, whose layouts are partly
 * built from that table. Later the control comes back through the functions stored here: creation
 * code receives the World and casts it to the Game it is, and hooks look up the entity they need
 * at the moment of the call.
 */
#include "app/wiring.h"

#include <cstdlib>

#include "ads/mediation.h"
#include "app/app_services.h"
#include "core/rooms.h"
#include "core/screen_flow.h"
#include "core/start.h"
#include "core/view_fit.h"
#include "games/gallery_control.h"
#include "games/game_screens.h"
#include "games/helper.h"
#include "games/palette.h"
#include "input/mtPool.h"
#include "language/btn_loc_back.h"
#include "language/lang_control.h"
#include "parental/age_gate.h"
#include "parental/age_input_controller.h"
#include "parental/btnBackParental.h"
#include "parental/btnMusic.h"
#include "parental/btnOther.h"
#include "parental/btnSound.h"
#include "parental/captcha.h"
#include "parental/parental_corner.h"
#include "parental/rate_it.h"
#include "runtime/color.h"
#include "services/metrica_controller.h"
#include "ui/bg.h"
#include "ui/btnBack.h"
#include "ui/main_menu.h"

namespace hp {

namespace {

// Every game screen holds its game's own entities (from its row in the table of game screens),
// then its hint timer and its back button.
constexpr double kBackX = 62, kBackY = 58;
// Works on a copy, so the row in the table stays as registered. The table must be filled before
// this is called; a room without a row ends the program at once.
std::vector<RoomPlacement> game_layout(const Game& game, RoomId room) {
  const GameScreen* row = game.screens.find(room);
  if (!row) std::abort();
  std::vector<RoomPlacement> layout = row->layout;
  layout.push_back(place<helper>(0, 0));
  layout.push_back(place<btnBack>(kBackX, kBackY));
  return layout;
}

void fit(World& w) {
  setup_view(static_cast<Game&>(w));
}

// Calm colours under each screen's picture, so no screen is ever a black void.
constexpr uint32_t kSky = rgb_to_blend(0xBFE6FF);
constexpr uint32_t kPaper = rgb_to_blend(0xF4EEE2);

// Every screen, in id order.
void register_rooms(Game& game) {
  // Has to come first, as the game_layout() calls below read this table.
  register_game_screens(game.screens);
  // Rooms are added in id order; a mismatch would send every screen change astray.
  const auto add = [&](RoomId expected, Room room) {
    if (game.add_room(std::move(room)) != expected) std::abort();
  };
  // The view is set up by this room's own function, not by fit, which several later rooms share.
  add(rm_start, Room{"rm_start", c_white, {place<start>(512, 287.5)}, [](World& w) {
                       setup_view_start(static_cast<Game&>(w));
                     }});
  add(rm_langSel, Room{"rm_langSel",
                       kPaper,
                       {place<lang_control>(0, 0), place<btn_loc_back>(kBackX, kBackY)},
                       [](World& w) { rm_langSel_create(static_cast<Game&>(w)); }});
  add(rm_menu,
      Room{"rm_menu", kSky, {}, [](World& w) { main_menu_create(static_cast<Game&>(w)); }});
  add(rm_parental,
      Room{"rm_parental",
           kPaper,
           {place<btnSound>(384, 192), place<btnMusic>(640, 192), place<btnOther>(384, 318),
            place<rate_it>(640, 318), place<btnBackParental>(kBackX, kBackY)},
           [](World& w) { parental_corner_create(static_cast<Game&>(w)); }});
  add(rm_age_input,
      Room{"rm_age_input", c_white, {}, [](World& w) { age_gate_create(static_cast<Game&>(w)); }});
  add(rm_g0_training, Room{"rm_g0_training", kSky, game_layout(game, rm_g0_training), fit});
  // The other game screens are only entered from rm_free_res, which fitted the view.
  add(rm_g1_fillTruck, Room{"rm_g1_fillTruck", kSky, game_layout(game, rm_g1_fillTruck), nullptr});
  add(rm_g2_findColor, Room{"rm_g2_findColor", kSky, game_layout(game, rm_g2_findColor), nullptr});
  add(rm_g3_fillBoxes, Room{"rm_g3_fillBoxes", kSky, game_layout(game, rm_g3_fillBoxes), nullptr});
  add(rm_g4_drinkColors,
      Room{"rm_g4_drinkColors", kSky, game_layout(game, rm_g4_drinkColors), nullptr});
  // Fits the view on behalf of the four game screens above that have no creation code of their
  // own.
  add(rm_free_res, Room{"rm_free_res", c_black, {}, fit});
  add(rm_gallery, Room{"rm_gallery", kSky, {place<gallery_control>(0, 0)}, fit});
}

void fill_hooks(GameHooks& hooks) {
  hooks.make_age_gate_controller = [](Game& g) { g.create_at_depth<age_input_controller>(0, 0, 0); };
  hooks.make_controllers = [](Game& g) {
    // The palette tables are built before any of the controllers below exists, so they are ready
    // for whatever these do when created.
    build_palette_tables(g);
    create_entity<app_services>(g, 1, 1);
    create_entity<mtPool>(g, 1, 1);
    create_entity<bg>(g, 1, 1);
    create_entity<metrica_controller>(g, 1, 1);
  };
  hooks.make_ad_placement = [](Game& g) { create_entity<mediation>(g, 1, 1); };
  hooks.ask_parent = [](Game& g, Entity& asker, int answered) { kit::captcha(g, asker, answered); };
  hooks.interface_text = [](Game& g, const std::string& key) {
    // Looked up on each call because the entity may not exist yet. Without it the key is looked up
    // in an empty table instead of through a null pointer.
    const app_services* s = g.first<app_services>();
    return ums_get_loc_text(s ? s->loc : LocTable(), key);
  };
  // Gives false when no lang_control exists; otherwise the answer is the control's own.
  hooks.retry_download = [](Game& g) {
    lang_control* control = g.first<lang_control>();
    return control && control->retry_download();
  };
}

}  // namespace

// Works on a game with no rooms yet: the ids given out by add_room() must start at the first
// expected one, so a second call on the same game would abort.
void wire_game(Game& game) {
  fill_hooks(game.hooks);
  register_rooms(game);
}

std::unique_ptr<Game> make_game(WorldServices services) {
  auto game = std::make_unique<Game>(std::move(services));
  wire_game(*game);
  return game;
}

}  // namespace hp
