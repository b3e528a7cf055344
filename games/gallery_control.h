#pragma once
// The review screen of the cast (rm_gallery, reached with --dev --launch rm_gallery): every
// character in every colour of the palette on light and dark cells, the ones in odd columns
// mirrored as a character walking left is, each going through all its animations, and below
// them the pointing hand through its gestures and the celebration, so the whole cast can be
// looked at in one screenshot.
#include "runtime/entity.h"
#include "ui/text_cache.h"

namespace hp {

class gallery_control : public Entity {
 public:
  HP_ENTITY(gallery_control)

  void on_create() override;
  void on_destroy() override;
  void on_draw() override;

 private:
  void create_cast();
  void create_props();

  TextCache labels_;
};

}  // namespace hp
