#pragma once
// The level-complete screen: a full-screen celebration laid over a game screen, drawn above
// everything. Created by the back button it leads to the menu; created by a game with
// `inter_only` it only carries an interstitial and leaves the player in the game. It holds the
// picture at frame 38 while an interstitial may be on show, keeps touches off on everything
// that was touchable when it came, and gives them back when it goes.
#include "runtime/skeletal_entity.h"

namespace hp {

class mediation;

inline constexpr const char* kCelebrationFile = "UI/win_end/zastavka.json";

class win_end : public SkeletalEntity {
 public:
  HP_ENTITY(win_end)

  static constexpr int kResume = 1;              // user event: the "continue" step
  static constexpr int kAdTimeOut = 0;           // timer: no word from the ad service, continue
  static constexpr int kHoldWithoutPicture = 1;  // timer: without its picture, holds all the same

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_animation_end() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  bool inter_only = false;  // set by the creator right after creating it: stay in the game
  bool ps = false;          // the hold frame has been reached

 private:
  void hold();
  void resume();
  void drop_picture();
  mediation* ads() const;
};

}  // namespace hp
