#pragma once
// A framed link of the parental corner: its click confirms at once (user event kConfirmed), which
// calls the action its creator gave it.
#include <functional>

#include "ui/btn.h"

namespace hp {

class frame_link : public btn {
 public:
  HP_ENTITY(frame_link)
  void on_create() override;
  void on_user(int n) override;
  void on_draw() override;
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

  ImageId text_sprite = kNoImage;
  std::optional<uint32_t> text_color;  // blue-green-red; none until the creator sets it
  std::function<void(Game&)> func_click;
  // The link's own picture is a text image made for it, released with it.
  bool owns_sprite = false;
};

}  // namespace hp
