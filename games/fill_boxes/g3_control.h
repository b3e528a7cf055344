#pragma once
// The fill-the-boxes game's controller. It starts the conveyor's sound, says the instruction and,
// once the line has ended, sets out the first box; from then on every completed box that has
// left brings the boxes of the current stage back to full: one box, two on the lower row after
// the second completed box, four after the sixth, each new one in a colour no other open box has.
// A shape comes onto the conveyor every two seconds, mostly in the colour of an open box, and
// after every one to four of those one in any colour. Outside the learning sequence it offers
// an interstitial after the 4th, 9th, 14th, ... box; in it, it moves on to the drink-the-colours
// game once the third box has left.
#include <array>

#include "runtime/audio.h"
#include "runtime/entity.h"

namespace hp {

class g3_control : public Entity {
 public:
  HP_ENTITY(g3_control)

  static constexpr double box_y_low = 474, box_y_high = 246;
  static constexpr std::array<double, 4> box_x{844, 180, 844, 180};
  static constexpr std::array<double, 4> box_y{box_y_low, box_y_low, box_y_high, box_y_high};
  static constexpr int kShapeEvery = 60;
  static constexpr int kLearningBoxes = 3;
  static constexpr int kOfferEvery = 5;  // of `comp_cnt`: after the 4th, 9th, ... box

  static constexpr int kBoxCompleted = 0;   // user event: a full box left, or the instruction ended
  static constexpr int kPutShape = 1;       // user event: a shape comes onto the conveyor
  static constexpr int kStartConveyor = 0;  // timer: the conveyor's sound and the instruction
  static constexpr int kNextShape = 1;      // timer: every two seconds, the next shape

  void on_create() override;
  void on_room_start() override;
  void on_room_end() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  // How many of the four places the current stage uses.
  int boxes_in_use() const;

  double level = 0;
  double comp_cnt = 0;
  double prevShape = -1;
  double odi = 1;
  SoundId trsSnd = kNoSound;

 private:
  void box_completed();
  void put_shape();
  int shape_color();
};

}  // namespace hp
