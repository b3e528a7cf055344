#pragma once
// A character of the training game: one of the five in the row, all in the current colour. It
// enters, says its colour and then its shape, and says them again when pressed in free play.
#include "games/character.h"
#include "games/speaking_mouth.h"
#include "input/mtObj.h"

namespace hp {

class g0_shape : public mtObj {
 public:
  HP_ENTITY(g0_shape)

  static constexpr int kSetUp = 0;            // user event: dresses it as its shape and colour
  static constexpr int kSayNext = 1;          // user event: says its colour, or then its shape
  static constexpr int kSpoken = 2;           // user event: its speech is over
  static constexpr int kSilentSpeechEnd = 0;  // timer: with sound off, its silent speech is over

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_user(int n) override;
  void on_animation_end() override;
  void on_press() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  int ind = 0;  // column, 0 to 4 from the left
  int shape = 0, color = 0;
  CharacterPaint paint;
  bool show = false;    // it has made its entrance
  bool busy = false;    // presses are ignored
  bool plaCol = false;  // this speech has said the colour
  SpeakingMouth mouth;  // moves while it says its colour and shape

 private:
  void set_up();
  void say_next();
};

}  // namespace hp
