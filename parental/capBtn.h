#pragma once
// An answer button of the parental question.
#include <string>

#include "ui/btn.h"
#include "ui/text_cache.h"

namespace hp {

class capBtn : public btn {
 public:
  HP_ENTITY(capBtn)
  void on_create() override;
  void on_user(int n) override;
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  double num = 0;
  std::string ind;
  EntityRef question;

 private:
  TextCache text_;        // its number, drawn in the default font
  double text_fit_ = -1;  // its number's scale on the button; -1 until measured
};

}  // namespace hp
