#pragma once
// The palette: twelve colours (0 to 10 taught, 11 "colorless") and five shapes, with the body
// and cap colour of each colour as 0xRRGGBB, and the rules every game paints its characters by.
#include <cstdint>
#include <string>

namespace hp {

class Game;
class Entity;

inline constexpr int kTaughtColors = 11;
inline constexpr int kColorless = 11;
inline constexpr int kShapeCount = 5;

// Fills the globals `colors`, `cap_colors`, `color_name` and `shape_name`.
void build_palette_tables(Game& game);

// A colour as the recolouring draw takes it: components from 0 to 1.
struct ColorComponents {
  double r = 0, g = 0, b = 0;
  friend bool operator==(const ColorComponents&, const ColorComponents&) = default;
};
// The components of a 0xRRGGBB value: red from the high byte.
ColorComponents components_of(uint32_t rgb);
ColorComponents body_components(const Game& game, int color);
ColorComponents cap_components(const Game& game, int color);
// The runtime's blend colour of a palette colour (red and blue bytes exchanged), for pictures
// tinted by the runtime rather than recoloured.
uint32_t palette_blend(const Game& game, int color);

// The scale a character of `shape_name` is drawn at in a game of scale `s`: the circle's
// artwork is drawn at half.
double character_scale(const std::string& shape_name, double s);

// The facing rule of wandering characters: from heading `d` (degrees counterclockwise, 0 right)
// and tilt limit `limit`, the rotation and the sign of the y scale (negative: drawn flipped for a
// character walking left). The y scale keeps its size.
void apply_facing(Entity& e, double d, double limit);

}  // namespace hp
