#pragma once
// The menu's button of game 3; everything it does comes from btnGame and its name's digit.
#include "ui/btnGame.h"

namespace hp {

class btnGame3 : public btnGame {
 public:
  HP_ENTITY(btnGame3)
};

}  // namespace hp
