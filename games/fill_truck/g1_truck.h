#pragma once
// The truck of the fill-the-truck game: one colour at a time, standing at the bottom right. It
// fades in, says its colour's name when pressed, and carries the pieces loaded into it. Once it
// holds five it drives off to the left with its engine sound and a praise line; at x = -230 it
// takes its riding pieces away with it and tells the controller it has left.
#include <array>

#include "input/mtObj.h"

namespace hp {

class g1_shape;

class g1_truck : public mtObj {
 public:
  HP_ENTITY(g1_truck)

  static constexpr int kPlaces = 5;
  static constexpr double kPlaceY = -70;  // the load places lie this far above its origin
  static constexpr double kGoneX = -230;

  static constexpr int kDriveOff = 0;  // user event: a full truck drives off

  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_press() override;
  void on_user(int n) override;
  void on_path_end() override;
  void on_room_end() override;
  void describe(nlohmann::json& fields) const override;

  int color = 0;
  int fill = 0;
  std::array<double, kPlaces> slot_x{170, 120, 70, 20, -30};
  bool moveOut = false;
  SoundId drrSound = kNoSound;
  EntityRef nsound;  // the sound entity of its last colour-name line

 private:
  void drive_off();
};

}  // namespace hp
