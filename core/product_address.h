#pragma once
// The addresses outside the game (store pages, the support mail, the privacy policy, the terms
// of use, the maker's other apps) are product settings with one value per mobile platform:
// "<base>_ios" on iOS, "<base>_android" elsewhere (the desktop build stands in for the phones).
#include <string>

namespace hp {

class Game;

std::string product_address(Game& game, const std::string& base);
// Opens the platform's address. On iOS the link opener takes it, elsewhere the platform's own
// open-address facility; both are the device's opener in our builds, and every opening is
// traced.
void open_product_address(Game& game, const std::string& base);

}  // namespace hp
