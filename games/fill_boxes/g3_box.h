#pragma once
// A box of the fill-the-boxes game: one colour, never grey and never that of another open box,
// standing at one of the controller's four places. It fades in, takes five shapes into its five
// slots in a random order (three in the front row, two behind), and once full leaves 400 units
// outward on its own side in 20 frames, carrying its shapes and saying a praise line on some
// boxes. At the end of its way it takes its shapes and its front layer away and tells the
// controller. It is drawn in two steps: its body tinted with its colour, the details untinted.
#include <array>

#include "runtime/entity.h"

namespace hp {

class Game;
class g3_shape;

class g3_box : public Entity {
 public:
  HP_ENTITY(g3_box)

  static constexpr int maxFill = 5;
  static constexpr double kDepth = -1;
  static constexpr double kTopDepth = -3;

  static constexpr int kLeave = 0;  // user event: a full box leaves

  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_user(int n) override;
  void on_path_end() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Takes the colour that no open box has (this one included while it is 0).
  void choose_color();
  // The first empty slot in `r_pla` order, or -1 when full.
  int free_slot() const;
  bool open() const { return fill < maxFill; }

  int color = 0;
  int fill = 0;
  std::array<EntityRef, maxFill> placed{};
  std::array<int, maxFill> r_pla{0, 1, 2, 3, 4};
  static constexpr std::array<double, maxFill> pl_x{-70, 0, 70, -50, 50};
  static constexpr std::array<double, maxFill> pl_y{-40, -55, -40, -70, -70};
  bool busy = false;
  bool inspPlay = false;
  EntityRef boxTop;

 private:
  void leave();  // once full
  void praise_once();
};

// Draws frame 1 of `img` tinted with `blend`, then frame 0 untinted over it.
void draw_tinted_in_two(Game& game, const Entity& e, double x, double y);

}  // namespace hp
