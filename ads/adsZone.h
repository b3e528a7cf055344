#pragma once
// The ad zone: the top-right corner of the visible area where the banner is shown, so that game
// pieces stay clear of it (random layouts draw again over it, wandering pieces are pushed away,
// a held piece is let go). Its extent is its sprite's rectangle, origin at the top-left,
// stretched where a small window makes the banner larger than the picture in game units. Only
// the desktop build's development aids (--dev) show it, as a marker; with ads off it goes away.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class adsZone : public Entity {
 public:
  HP_ENTITY(adsZone)
  void on_create() override;
  void on_room_start() override;

 private:
  void cover_banner();
};

}  // namespace hp
