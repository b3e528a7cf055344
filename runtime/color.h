#pragma once
// Colours. The palette writes colours as 0xRRGGBB; the runtime's blend colour (the tint of an
// ordinary picture) is a 24-bit value in blue-green-red byte order, red in the low byte.
#include <cstdint>

namespace hp {

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// 0xRRGGBB as the palette writes it -> the blend value (0xBBGGRR) that shows that colour.
constexpr uint32_t rgb_to_blend(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
// The blend value -> its components.
constexpr Rgba blend_to_rgba(uint32_t blend, double alpha = 1.0) {
  return Rgba{static_cast<uint8_t>(blend & 0xFF), static_cast<uint8_t>((blend >> 8) & 0xFF),
              static_cast<uint8_t>((blend >> 16) & 0xFF),
              static_cast<uint8_t>(alpha <= 0 ? 0 : alpha >= 1 ? 255 : alpha * 255.0 + 0.5)};
}
constexpr Rgba rgb_to_rgba(uint32_t rgb, double alpha = 1.0) {
  return blend_to_rgba(rgb_to_blend(rgb), alpha);
}

inline constexpr uint32_t c_white = 0xFFFFFF;  // same in both orders
inline constexpr uint32_t c_black = 0x000000;

}  // namespace hp
