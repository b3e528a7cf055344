/*
 * Builds the settings key from base and platform at each call, then hands the text found to the
 * link opener.
 */
#include "core/product_address.h"

#include "core/game.h"

namespace hp {

std::string product_address(Game& game, const std::string& base) {
  const bool ios = game.device().platform() == PlatformType::Ios;
  return game.settings().get_string(base + (ios ? "_ios" : "_android"));
}

void open_product_address(Game& game, const std::string& base) {
  game.device().open_link(product_address(game, base));
}

}  // namespace hp
