#pragma once
// The age gate's year list, laid over the window: rows 80 pixels apart that a finger drags or
// flicks and that always come to rest exactly on a row, and Cancel and OK under it.
//
// A first opening (no year chosen yet) has 122 rows: the current year down to 13 years back,
// then the placeholder "----", then 14 years back down to 120; it starts on the placeholder.
// Later openings have 121 rows, the current year down to 120 years back, and start on the
// chosen year.
#include "input/mtObj.h"
#include "parental/age_list_glide.h"

namespace hp {

class age_input_list : public mtObj {
 public:
  HP_ENTITY(age_input_list)
  void on_create() override;
  void on_press() override;
  void on_release_anywhere() override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  // Lays out the rows: a first choice (centred on the placeholder) or the list of years
  // centred on `chosen_age`.
  void open(bool first, double chosen_age);
  void cancel();
  // Takes the year at the centre, unless a finger holds the list, it glides, or the
  // placeholder is at the centre.
  void ok();

  // The text of a row: a year, or the placeholder.
  std::string row_text(int row) const;
  // The age a row stands for (the placeholder has none: -1).
  double row_age(int row) const;
  // Whether OK would take the centre row now.
  bool can_take() const;

  double space = age_list::kSpace;
  bool first_choose = true;
  double total_years = 121;  // index of the last row
  double offset = 0;
  double speed = 0;
  double age = 0;  // the row at the centre
  bool held = false;
  double start_x = 0, start_y = 0, last_y = 0;
  bool dragged = false;  // the finger moved more than 10 pixels from where it went down
  EntityRef window, btn_cancel, btn_ok;

 private:
  void release_hold();
  void draw_rows();
  int year_ = 0;  // the current year, fixed when the list opens
  ImageId title_ = kNoImage, panel_ = kNoImage;
};

}  // namespace hp
