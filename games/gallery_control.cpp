/*
 * Fills a grid with one gallery_character per shape and colour, adds two hands and the celebration
 * below it, and paints the cells, names and strip behind them. The cast and props are placed once,
 * at creation, and then run through their animations by themselves. Drawing works the cells out
 * again from the same constants and view_y, so a change to the grid's measures must keep the cell
 * helpers and the draw loops in step.
 */
#include "games/gallery_control.h"

#include "core/game.h"
#include "core/screen_flow.h"
#include "games/celebration_pal.h"
#include "games/gallery_character.h"
#include "runtime/color.h"
#include "ui/text_image.h"

namespace hp {

namespace {
constexpr double kLeft = 70;    // room for the shape names
constexpr double kHeader = 26;  // room for the colour names
// (1024 - 70 - 6) / 12 = 79 units; the last column ends at 1018, which leaves 6 free on the right.
constexpr double kCellW = (1024 - kLeft - 6) / 12.0;
constexpr double kCellH = 84;
constexpr double kCastScale = 0.19;
constexpr int kColumns = 12;  // the eleven taught colours and "colorless"

constexpr uint32_t kLightCell = rgb_to_blend(0xF3EBD8);
constexpr uint32_t kDarkCell = rgb_to_blend(0x3B3552);
constexpr uint32_t kStrip = rgb_to_blend(0x9FC3D9);
constexpr uint32_t kLabel = rgb_to_blend(0x3A2A4A);

// The middle of a column, not its left edge: column 0 gives 70 + 39.5 = 109.5, column 11 gives
// 978.5.
double cell_x(int column) {
  return kLeft + kCellW * (column + 0.5);
}
double cell_y(const Game& g, int row) {
  return g.g.view_y + kHeader + kCellH * (row + 0.5);
}
double strip_top(const Game& g) {
  return g.g.view_y + kHeader + kCellH * kShapeCount;
}

// Empty when the entity has no skeleton; play_in_turn accepts an empty list and then starts
// nothing.
std::vector<std::string> animation_names(const SkeletalEntity& e) {
  std::vector<std::string> names;
  if (const Skeleton* s = e.skeleton().skeleton())
    for (const auto& [name, anim] : s->animations) names.push_back(name);
  return names;
}
}  // namespace

void gallery_control::on_create() {
  depth = 100;  // the cells lie under the cast
  create_cast();
  create_props();
}

void gallery_control::on_destroy() {
  labels_.release(game<Game>());
}

void gallery_control::create_cast() {
  Game& g = game<Game>();
  const std::vector<std::string> all(kCharacterAnimations.begin(), kCharacterAnimations.end());
  for (int row = 0; row < kShapeCount; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      auto* c = create_entity<gallery_character>(g, cell_x(column), cell_y(g, row));
      c->shape = row;
      c->color = column;
      c->paint = setup_character(g, *c, row, column, kCastScale, "");
      // Odd columns face left, drawn as a character walking left is.
      if (column % 2 == 1) apply_facing(*c, 180, 20);
      // Neighbours start at different animations, so one picture shows them all.
      c->play_in_turn(all, static_cast<size_t>(row * 3 + column));
    }
  }
}

void gallery_control::create_props() {
  Game& g = game<Game>();
  const double top = strip_top(g);
  auto* hand = create_entity<gallery_character>(g, 150, top + 12);
  if (hand->set_skeleton("spr_hand")) {
    hand->image_xscale = hand->image_yscale = 0.65;
    hand->play_in_turn(animation_names(*hand), 0);
  }
  auto* hand_turned = create_entity<gallery_character>(g, 330, top + 60);
  if (hand_turned->set_skeleton("spr_hand")) {
    // As the training game shows it beside its Next button.
    hand_turned->image_xscale = hand_turned->image_yscale = 0.65;
    hand_turned->image_angle = 270;
    // A list of one starts over each time, since (0 + 1) % 1 is 0 again.
    hand_turned->play_in_turn({"action_0"}, 0);
  }
  std::string error;
  const char* file = "UI/win_end/zastavka.json";
  // Loaded before its entity is created, so a failure leaves a debug line and no empty character
  // on the screen.
  if (auto celebration = SkeletonInstance::load(g.images(), file, error)) {
    auto* c = create_entity<gallery_character>(g, 1024 - 130, top + 62);
    c->set_skeleton(std::move(*celebration), file);
    c->image_xscale = c->image_yscale = 0.16;
    c->play_in_turn(animation_names(*c), 0);
    create_celebration_pals(g, *c);
  } else {
    g.debug_line("gallery: " + error);
  }
}

void gallery_control::on_draw() {
  Game& g = game<Game>();
  Draw& d = g.draw();
  const double top = g.g.view_y + kHeader;
  for (int row = 0; row < kShapeCount; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const double x = kLeft + kCellW * column, y = top + kCellH * row;
      // Light where row + column is even, dark where it is odd. Going down a column the two
      // alternate, so each colour is seen on both backgrounds.
      d.rect(x, y, x + kCellW, y + kCellH, (row + column) % 2 ? kDarkCell : kLightCell);
    }
    // The name table may be shorter than the grid; a row beyond its end simply goes without a
    // label.
    if (static_cast<size_t>(row) < g.g.shape_name.size())
      draw_text_scaled(g, labels_, kLeft / 2, top + kCellH * (row + 0.5), g.g.shape_name[row], 0.27,
                       0.27, kLabel, 1);
  }
  for (int column = 0; column < kColumns; ++column)
    if (static_cast<size_t>(column) < g.g.color_name.size())
      draw_text_scaled(g, labels_, cell_x(column), top - kHeader / 2, g.g.color_name[column], 0.27,
                       0.27, kLabel, 1);
  // From the last row's lower edge to one unit past the bottom of the visible area.
  d.rect(0, strip_top(g), 1024, g.g.view_y + g.g.game_height + 1, kStrip);
}

}  // namespace hp
