#pragma once
// The drink-the-colours game's controller. After the instruction it lays out a set: a row of
// the eleven glasses in a fresh random order on the counter and six colourless shapes at random
// places clear of each other, the stage in the middle, the ad zone, the glasses and the buttons.
// Then, one at a time, a shape walks to the middle and asks for a juice: never the shape asked
// just before while others remain, and a colour of a glass still standing, never the colour asked
// just before. A right glass is drunk and the shape runs off; a wrong one is refused and the
// shape walks home to be asked again later. Idle, the glass that is wanted hops (the hint) after
// 7 seconds, or 1.5 seconds once three wrong glasses came in a row.
//
// When no shape is left the set is over: in the learning sequence the third set ends the
// sequence (marked as completed once, in the settings and with the "End" event) and goes back
// to the menu; otherwise, with ads on, every third set may carry an interstitial; then the next
// set is laid out.
#include <vector>

#include "runtime/entity.h"

namespace hp {

class g4_shape;

class g4_control : public Entity {
 public:
  HP_ENTITY(g4_control)

  static constexpr int kGlasses = 11;
  static constexpr double kGlassX0 = 46, kGlassStep = 93;
  static constexpr double kStageX = 524, kStageY = 324;  // where the thirsty shape asks
  static constexpr int kLearningSets = 3;
  static constexpr int kOfferEvery = 3;
  static constexpr int kHintRearm = 210;       // 7 s
  static constexpr int kHintAfterWrongs = 45;  // 1.5 s after three wrong glasses in a row
  static constexpr int kShowGlasses = 75;      // 2.5 s after a set is laid out

  static constexpr int kNewSet = 0;             // user event: lays out the glasses and the shapes
  static constexpr int kPlacePlaceholders = 1;  // user event: lays the shapes' places out again
  static constexpr int kNextTarget = 2;         // user event: the next thirsty shape, or set over
  static constexpr int kRestartHint = 3;        // user event: the hint comes again later
  static constexpr int kSayInstruction = 0;     // timer: says the instruction, then a set comes
  static constexpr int kCallNextTarget = 1;     // timer: shows the glasses, calls the next shape
  static constexpr int kHopWantedGlass = 3;     // timer: the hint: the wanted glass hops

  void on_create() override;
  void on_room_start() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  // The shape that is thirsty now, or null.
  g4_shape* target_shape() const;

  int shapesCount = 6;
  double drink_y = 510;
  std::vector<double> d_colors;
  double shapeSize = 0.26;
  double shapeSizeB = 0.44;
  double rel_cnt = 0;
  bool nes = false;
  EntityRef prev_shape;
  int prev_color = -1;
  double playCnt = 0;
  int wrCount = 0;

 private:
  void new_set();
  bool place_placeholders();  // false when the game gave up
  void next_target();
  void restart_hint();
  void choose_target(const std::vector<g4_shape*>& left);
  void finish_set();
  void complete_the_game();
  void hop_the_wanted_glass();
};

}  // namespace hp
