#pragma once
// The find-the-colour game's controller: set after set of six characters in six different
// colours (the shapes at random), laid out at random in the middle band clear of each other, the
// ad zone and the buttons. The colours are asked one after the other in the order they were
// drawn, the first two seconds after a set comes; when the sixth has been found a new set comes.
// Outside the learning sequence, with ads on, an interstitial is offered after sets 3, 6, 9, ...
// (only when one is ready); in the sequence, the third set leads on to the fill-the-boxes game.
#include <vector>

#include "runtime/entity.h"

namespace hp {

class g2_control : public Entity {
 public:
  HP_ENTITY(g2_control)

  static constexpr int kSetSize = 6;         // characters per set
  static constexpr int kFirstQuestion = 60;  // 2 s after a set's set-up
  static constexpr int kLearningSets = 3;
  static constexpr int kOfferEvery = 3;

  static constexpr int kNewSet = 0;          // user event: a new set of six comes
  static constexpr int kLayOutSet = 1;       // user event: lays the set out again
  static constexpr int kNextColour = 2;      // user event: asks the next colour
  static constexpr int kSayInstruction = 0;  // timer: says the instruction, then a set comes
  static constexpr int kFirstColour = 1;     // timer: asks the set's first colour

  void on_create() override;
  void on_room_start() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  int shapeCount = kSetSize;
  std::vector<double> colors;  // the set's six colours, in the order they are asked
  double col_ind = -1;
  double compCnt = 0;
  double rel_cnt = 0;
  bool nes = false;

 private:
  void new_set();
  bool lay_out_set();  // false when the game gave up and goes to the menu
  void next_colour();
  void draw_colours();
};

}  // namespace hp
