#pragma once
// The start entity on the logo screen: shows the logo, waits for the platform and for remote
// configuration, runs start-up once, has the game's wiring make the long-lived controllers
// (core/game_hooks.h) and moves on to the language screen (first run) or the menu.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class start : public Entity {
 public:
  HP_ENTITY(start)

  static constexpr int kArmExit = 0;            // user event: arms the leaving of the screen
  static constexpr int kCreateControllers = 1;  // user event: creates the long-lived controllers
  static constexpr int kLeave = 0;              // timer: leaves the logo screen
  static constexpr int kStartupDone = 1;        // timer: the controllers have settled in
  void on_create() override;
  void on_user(int n) override;
  void on_timer(int n) override;
  void on_animation_end() override;
  void on_async(const nlohmann::json& data) override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  bool assets_init = true;

 private:
  void create_controllers();
  void arm_exit();
  void leave();
  bool on_last_frame() const;
  bool controllers_created_ = false;
};

}  // namespace hp
