/*
 * Fills the palette tables in the globals and turns colour numbers into paint components or a
 * blend colour. The lookups read those tables, so build_palette_tables has to run first. Scale and
 * facing stand apart from the tables: they work only on their arguments and the entity passed in.
 */
#include "games/palette.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/routines.h"
#include "runtime/color.h"

namespace hp {

// One colour number indexes colors, cap_colors and color_name alike, so the three must keep the
// same order and length.
void build_palette_tables(Game& game) {
  Globals& g = game.g;
  g.colors = array(0x858585, 0x292929, 0xAE01FF, 0xFFB400, 0x1732FD, 0xFD5AAD, 0xB04C12, 0xFF1A0F,
                   0xFFF113, 0x87EE09, 0xEFF8FF, 0xD6D6D6);
  g.cap_colors = array(0x254BF1, 0x2BCFCB, 0x1FD278, 0xD001C9, 0xEC1A64, 0x33AAE7, 0x8AD41A,
                       0x29E2FE, 0x2C49CF, 0x2C98CF, 0xCD481D, 0xD6D6D6);
  g.color_name = array("grey", "black", "purple", "orange", "blue", "pink", "brown", "red",
                       "yellow", "green", "white", "colorless");
  g.shape_name = array("circle", "pentagon", "rectangle", "square", "triangle");
}

ColorComponents components_of(uint32_t rgb) {
  // 0xFFB400 gives red 1, green 180/255 (about 0.71) and blue 0.
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

namespace {
uint32_t table_value(const std::vector<double>& table, int color) {
  // A colour number outside the table, or a table not yet filled, yields white instead of an
  // out-of-bounds read.
  if (color < 0 || static_cast<size_t>(color) >= table.size()) return 0xFFFFFF;
  return static_cast<uint32_t>(table[static_cast<size_t>(color)]);
}
}  // namespace

ColorComponents body_components(const Game& game, int color) {
  return components_of(table_value(game.g.colors, color));
}

ColorComponents cap_components(const Game& game, int color) {
  return components_of(table_value(game.g.cap_colors, color));
}

uint32_t palette_blend(const Game& game, int color) {
  return rgb_to_blend(table_value(game.g.colors, color));
}

double character_scale(const std::string& shape_name, double s) {
  return shape_name == "circle" ? s / 2 : s;
}

void apply_facing(Entity& e, double d, double limit) {
  d = std::fmod(d, 360);
  // fmod keeps the sign, so a heading of -30 has to be lifted to 330 for the ranges below.
  if (d < 0) d += 360;
  // Takes the size without its sign, so an earlier flip does not carry over into this call.
  const double size = std::fabs(e.image_yscale);
  if (d >= 0 && d < 90) {
    e.image_yscale = size;
    e.image_angle = std::clamp(d, 0.0, limit);
  } else if (d >= 270 && d < 360) {
    e.image_yscale = size;
    // Heading 300 with limit 15 is held at 345, a lean of 15 degrees downward.
    e.image_angle = std::clamp(d, 360 - limit, 360.0);
  } else {
    // Walking left: drawn flipped top to bottom, leaning by the same limit.
    e.image_yscale = -size;
    // A half turn plus the vertical flip amounts to a left-right mirror, which keeps the character
    // upright. Heading 150 with limit 15 gives 210, held at 195.
    e.image_angle = std::clamp(360 - d, 180 - limit, 180 + limit);
  }
}

}  // namespace hp
