#pragma once
// The fill-the-truck game's controller: truck after truck, each in the next colour of a random
// order of the eleven (drawn again after every eleventh truck). For each truck it prepares ten
// pieces, the five shapes in the truck's colour at the even places and a distractor of another
// colour at each odd one, sets out the first five at random clear of each other, the truck, the
// ad zone and the buttons, marks the truck's pieces two seconds later for the hints, and brings
// in two more after the second and after the fourth load. When a truck has left it offers an
// interstitial after trucks 5, 10, 11, 16, ... (only when one is ready), or, in the learning
// sequence, moves on to the find-the-colour game after the fourth truck.
#include <utility>
#include <vector>

#include "runtime/entity.h"

namespace hp {

class Game;

class g1_control : public Entity {
 public:
  HP_ENTITY(g1_control)

  static constexpr int kPrepared = 10;
  static constexpr int kFirstPieces = 5;

  static constexpr int kNewTruck = 0;        // user event: the next truck and its pieces come
  static constexpr int kLayOutPieces = 1;    // user event: lays the pieces out again
  static constexpr int kBringInTwo = 2;      // user event: two more pieces walk in
  static constexpr int kTruckLeft = 3;       // user event: the full truck has gone
  static constexpr int kMarkTargets = 4;     // user event: marks the truck's pieces for the hints
  static constexpr int kSayInstruction = 0;  // timer: says the instruction, then a truck comes
  static constexpr int kFirstTruck = 1;      // timer: with sound off, the first truck comes
  static constexpr int kTargetsDue = 2;      // timer: marks the truck's pieces
  // Timer: set for 7 s at each hint; the hint timer's own 5-second repeat already brings the
  // next hint, so it does nothing.
  static constexpr int kSinceHint = 3;

  void on_create() override;
  void on_room_start() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  std::vector<double> colors;  // the eleven colours in this round's order
  double color_ind = 0;
  int curColor = 0;
  EntityRef truck;
  std::vector<std::pair<int, int>> shapes;  // the ten prepared pieces: (colour, shape)
  int curPos = 0;
  double rel_cnt = 0;
  bool nes = false;

 private:
  void new_truck();
  void lay_out_pieces();
  void bring_in_two();
  void truck_left();
  void mark_targets();
  void prepare_pieces();
};

}  // namespace hp
