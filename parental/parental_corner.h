#pragma once
// The parental corner's creation code: the view, the first-visit and visit events, and the two
// links to the privacy policy and the terms of use. The switches and buttons stand in the
// screen's layout (app/wiring.cpp).
namespace hp {
class Game;
void parental_corner_create(Game& game);
}  // namespace hp
