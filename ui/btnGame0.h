#pragma once
// The menu's button of game 0; everything it does comes from btnGame and its name's digit.
#include "ui/btnGame.h"

namespace hp {

class btnGame0 : public btnGame {
 public:
  HP_ENTITY(btnGame0)
};

}  // namespace hp
