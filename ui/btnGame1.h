#pragma once
// The menu's button of game 1; everything it does comes from btnGame and its name's digit.
#include "ui/btnGame.h"

namespace hp {

class btnGame1 : public btnGame {
 public:
  HP_ENTITY(btnGame1)
};

}  // namespace hp
