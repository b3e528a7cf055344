#pragma once
// The age gate's window: a white page over the whole screen with the request text, the year
// box (a pulsing selection frame between two lines, "----" until a year is chosen) and, nearer,
// the confirm button and the privacy policy link. A press in the year box opens the year list.
// All audio is paused from its creation until the age is confirmed.
#include "input/mtObj.h"
#include "parental/age_gate_texts.h"
#include "ui/text_cache.h"

namespace hp {

class age_input_window : public mtObj {
 public:
  HP_ENTITY(age_input_window)
  void on_create() override;
  void on_press() override;
  void on_release_anywhere() override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  // Opens the year list at the window's centre: a first choice while no year is chosen, else
  // starting at the chosen year. Nothing when a list is open already.
  void open_list();
  // The list's OK: the chosen age (years between the birth year and now).
  void take_age(double chosen);
  // The confirm button's action: with a year chosen, hands the age on and goes to the menu;
  // without one, opens the list.
  void confirm();

  bool start = true;  // no year chosen yet
  double age = 0;     // the chosen birth year is the current year minus this
  bool press = false;
  double blink = 0;  // the selection frame's pulse phase
  EntityRef confirm_button, link, list;
  // The age gate's texts in the current language, and the year font's pictures.
  AgeGateTexts texts;
  TextCache years{56, 5};

 private:
  ImageId request_ = kNoImage, frame_ = kNoImage;
};

}  // namespace hp
