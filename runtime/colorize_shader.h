#pragma once
// The characters' recolouring shader. The renderer has no custom shaders, so the shader is a
// set of uniforms that the skeleton draw turns into tints of its layered masks: "v_color1"
// tints the body masks, "v_color2" the cap masks, "v_color3" the juice masks. "v_color4" is a
// uniform the game's draw looks up and never sets; no mask takes it. Values are colour
// components from 0 to 1 with alpha 1; a uniform that is not set leaves its masks white.
#include <array>
#include <optional>
#include <string_view>

#include "runtime/skeleton_instance.h"

namespace hp {

class ColorizeShader {
 public:
  using Value = std::array<double, 4>;

  // False (and nothing changes) for a name the shader does not have.
  bool set_uniform(std::string_view name, double r, double g, double b, double a);
  std::optional<Value> uniform(std::string_view name) const;
  bool has_uniform(std::string_view name) const { return slot(name) >= 0; }
  void reset() { values_ = {}; }

  // The tints the skeleton draw uses (blend values, blue-green-red).
  RoleColours role_colours() const;

 private:
  static int slot(std::string_view name);
  std::array<std::optional<Value>, 4> values_{};
};

// A colour from 0..1 components as the runtime's blend value (blue-green-red, red low).
uint32_t blend_of_components(double r, double g, double b);

}  // namespace hp
