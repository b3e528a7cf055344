#pragma once
// The palette: twelve colours (0 to 10 taught, 11 "colorless") and five shapes, with the body
// and cap colour of each colour as 0xRRGGBB.
namespace hp {

class Game;

inline constexpr int kTaughtColors = 11;
inline constexpr int kColorless = 11;
inline constexpr int kShapeCount = 5;

// Fills the globals `colors`, `cap_colors`, `color_name` and `shape_name`.
void build_palette_tables(Game& game);

}  // namespace hp
