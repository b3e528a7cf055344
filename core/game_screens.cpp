/*
 * Finds a room's row by linear search; the pointer returned aims into rows_, so a later add can
 * invalidate it.
 */
#include "core/game_screens.h"

#include <cstdlib>

#include "core/game.h"

namespace hp {

void GameScreens::add(GameScreen row) {
  if (find(row.room)) std::abort();
  rows_.push_back(std::move(row));
}

const GameScreen* GameScreens::find(RoomId room) const {
  for (const GameScreen& row : rows_)
    if (row.room == room) return &row;
  return nullptr;
}

const GameScreen* current_game_screen(const Game& game) {
  return game.screens.find(game.room());
}

}  // namespace hp
