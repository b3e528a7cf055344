#pragma once
// A language button of the language screen: a flag, with a check mark when it is the language
// in use, a download mark when its pack must be fetched first, a soft glow when it is the
// language suggested on a first run, and a grey look with a no-network mark when it cannot be
// fetched for want of a network. Its click chooses the language or starts the download.
#include <string>

#include "ui/btn.h"

namespace hp {

class btn_lang : public btn {
 public:
  HP_ENTITY(btn_lang)
  void on_create() override;
  void on_press() override;
  void on_user(int n) override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Takes its flag for `code`.
  void set_locale(const std::string& code);

  std::string locale;
  bool online = false;
  bool download = true;
  bool sel = false;
  bool blink = false;
  double highlight = 0;  // the glow's phase

 private:
  void choose();
  // The flag's "grey" or "glow" look.
  ImageId look(const char* which);
};

}  // namespace hp
