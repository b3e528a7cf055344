#pragma once
// A shape of the drink-the-colours game. It comes into view colourless at its place and waits.
// Made the one that is thirsty, it walks to the middle of the scene, growing as it comes nearer,
// and says which juice it wants (again when tapped while it waits). Given that juice it drinks,
// its colour flowing in, jumps for joy twice and runs off the screen; the last of a set is
// praised as it goes. Given another juice it shakes its head while flickering through colours,
// turns colourless again and walks back to its place.
#include "games/character.h"
#include "games/speaking_mouth.h"
#include "input/mtObj.h"
#include "runtime/audio.h"

namespace hp {

class snd_voice;

class g4_shape : public mtObj {
 public:
  HP_ENTITY(g4_shape)

  static constexpr double kSetUpScale = 0.32;

  static constexpr int kSetUp = 0;       // user event: dresses it, colourless
  static constexpr int kTakeColour = 1;  // user event: chosen as the thirsty one, takes its colour
  static constexpr int kRefuse = 2;      // user event: a wrong glass came: it refuses it
  static constexpr int kDrinkUp = 3;     // user event: the right glass has reached it
  static constexpr int kWalkHome = 4;    // user event: after refusing, it walks back to its place

  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_user(int n) override;
  void on_animation_end() override;
  void on_press() override;
  void on_path_end() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Starts walking to (x, y), the middle of the scene, growing on the way (the controller).
  void walk_in(double to_x, double to_y);
  // The scale `s` of the game as this shape is drawn at it (half for the circle).
  double scale_for(double s) const;
  // Whether its last colour-name line is still being said.
  bool saying_colour() const;

  int shape = 0;
  int color = 0;
  bool target = false;
  bool moveIn = false, moveOut = false;
  bool runOff = false;  // running off the screen after drinking
  bool coloured = false;
  int happyCnt = 0;
  int trtl = 0;
  bool inspPlay = false;
  Handle<snd_voice> tksnd;  // the last colour-name line
  double bgScale = 0.26, fgScale = 0.44;
  // What is drawn (current), what `color` gives (final, and the drink), and colour 11's look.
  ColorComponents body, cap;
  ColorComponents final_body, final_cap, drink;
  ColorComponents colorless_body, colorless_cap;
  SpeakingMouth mouth;  // moves while it says the juice it wants
  SoundId walk = kNoSound, happy = kNoSound;

 private:
  void set_up();
  void take_colour();
  void refuse();
  void drink_up();
  void walk_home();
  void run_off();
  void say_colour();
  void flow_colour_in();
  void flicker();
  void face_the_way(double from, double to);
  void keep_walking_sound();
  void walk_path(double to_x, double to_y, double start_factor, double end_factor,
                 double path_speed);
};

}  // namespace hp
