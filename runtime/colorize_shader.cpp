/*
 * Keeps up to four named colours and turns the first three into the packed tints for drawing.
 * Names are resolved by slot, whose result indexes values_.
 */
#include "runtime/colorize_shader.h"

#include <algorithm>
#include <cmath>

namespace hp {

int ColorizeShader::slot(std::string_view name) {
  // The order matters: a name's position is its index in values_, and role_colours reads those by
  // number.
  static constexpr std::array<std::string_view, 4> kNames = {"v_color1", "v_color2", "v_color3",
                                                             "v_color4"};
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return -1;
}

bool ColorizeShader::set_uniform(std::string_view name, double r, double g, double b, double a) {
  const int i = slot(name);
  if (i < 0) return false;
  values_[i] = Value{r, g, b, a};
  return true;
}

std::optional<ColorizeShader::Value> ColorizeShader::uniform(std::string_view name) const {
  const int i = slot(name);
  return i < 0 ? std::nullopt : values_[i];
}

uint32_t blend_of_components(double r, double g, double b) {
  auto byte = [](double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  // Components are clamped, then rounded: (1, 0.5, 0) gives bytes 255, 128 and 0, packed as
  // 0x0080FF.
  return byte(b) << 16 | byte(g) << 8 | byte(r);
}

RoleColours ColorizeShader::role_colours() const {
  auto tint = [](const std::optional<Value>& v) {
    return v ? blend_of_components((*v)[0], (*v)[1], (*v)[2]) : c_white;
  };
  return RoleColours{tint(values_[0]), tint(values_[1]), tint(values_[2])};
}

}  // namespace hp
