#pragma once
// The menu's button of game 2; everything it does comes from btnGame and its name's digit.
#include "ui/btnGame.h"

namespace hp {

class btnGame2 : public btnGame {
 public:
  HP_ENTITY(btnGame2)
};

}  // namespace hp
