#pragma once
// The menu's button of game 4; everything it does comes from btnGame and its name's digit.
#include "ui/btnGame.h"

namespace hp {

class btnGame4 : public btnGame {
 public:
  HP_ENTITY(btnGame4)
};

}  // namespace hp
