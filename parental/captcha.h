#pragma once
// The parental question: "a + b = ?" over a dimmed screen, answered by tapping one of four
// numbered buttons. A right answer runs the caller's event; a wrong one, a press outside, the
// close button or the back key closes it as failed. Every opening draws a new question.
#include <string>

#include "input/mtObj.h"
#include "ui/text_cache.h"

namespace hp {

class captcha : public mtObj {
 public:
  HP_ENTITY(captcha)

  static constexpr int kCloseFailed = 1;  // user event: closes it as failed
  static constexpr int kClosePassed = 2;  // user event: runs the caller's event and closes it
  static constexpr int kCheckAnswer = 3;  // user event: a button set `otvet`: right or wrong
  static constexpr int kReportOpen = 1;   // timer: reports the question's opening
  void on_create() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_back_key() override;
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  EntityRef obj;  // the caller
  double ev = 0;  // the caller's user event on a right answer
  double num1 = 0, num2 = 0, num3 = 0;
  std::string task_string;
  double otvet = -1;
  EntityRef locker, close_button;

 private:
  TextCache text_;            // the question, drawn in the default font
  double text_fit_ = -1;      // the question's scale in the frame; -1 until measured
  ImageId panel_ = kNoImage;  // the grey panel behind the question
  void remove_all();
  std::string caller_type() const;
  void close(bool passed);
};

namespace kit {
// Opens the parental question for `caller`, whose user event `ev` runs on a right answer.
hp::captcha* captcha(Game& game, Entity& caller, double ev);
}  // namespace kit

}  // namespace hp
