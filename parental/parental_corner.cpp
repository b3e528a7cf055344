/*
 * Sets up the view, reports the visit and places two links side by side. The first-visit event
 * depends on a flag in the saved metrica map, which is set and written right after sending, so
 * later visits report only the plain entry.
 */
#include "parental/parental_corner.h"

#include "core/game.h"
#include "core/product_address.h"
#include "core/saved_state.h"
#include "core/screen_flow.h"
#include "core/view_fit.h"
#include "runtime/color.h"
#include "services/analytics.h"
#include "ui/frame_link.h"
#include "ui/text_image.h"

namespace hp {

namespace {

constexpr double kLinkY = 400;
constexpr uint32_t kLinkColour = 0xB7611F;  // rgb(183, 97, 31)

// Without the hook the key itself becomes the text.
std::string loc_text(Game& game, const std::string& key) {
  return game.hooks.interface_text ? game.hooks.interface_text(game, key) : key;
}

void make_link(Game& game, double x, double depth, const std::string& key,
               const std::string& address) {
  auto* link = create_entity<frame_link>(game, x, kLinkY);
  link->depth = depth;
  link->sprite_index = ums_resize(game, 18, loc_text(game, key), 22, 250, 40);
  link->owns_sprite = true;
  link->text_color = rgb_to_blend(kLinkColour);
  link->btn_align_type = -1;
  // The address is captured by copy because the click comes after this call has returned.
  link->func_click = [address](Game& g) { open_product_address(g, address); };
}

}  // namespace

void parental_corner_create(Game& game) {
  Globals& g = game.g;
  setup_view(game);
  const auto seen = g.metrica.find("first_enter_pc");
  if (seen == g.metrica.end() || *seen != true) {
    send_event(game, "other", "parent_corner", "first_enter", g.run_count);
    g.metrica["first_enter_pc"] = true;
    save_map(game, g.metrica, kMetricaFile);
  }
  send_event(game, "other", "parent_corner", "enter");
  // 384 and 640 lie 128 either side of 512.
  make_link(game, 384, -40, "privacy_policy", "privacy_url");
  make_link(game, 640, -41, "terms_of_use", "terms_url");
}

}  // namespace hp
