#pragma once
// The game's screens. Their ids are fixed here; the game's wiring (app/wiring.cpp) registers
// their layouts and creation code in this order.
#include "runtime/room.h"

namespace hp {

inline constexpr RoomId rm_start = 0;
inline constexpr RoomId rm_langSel = 1;
inline constexpr RoomId rm_menu = 2;
inline constexpr RoomId rm_parental = 3;
inline constexpr RoomId rm_age_input = 4;
inline constexpr RoomId rm_g0_training = 5;
inline constexpr RoomId rm_g1_fillTruck = 6;
inline constexpr RoomId rm_g2_findColor = 7;
inline constexpr RoomId rm_g3_fillBoxes = 8;
inline constexpr RoomId rm_g4_drinkColors = 9;
inline constexpr RoomId rm_free_res = 10;
// The review screen of the cast, for the desktop build's development aids only.
inline constexpr RoomId rm_gallery = 11;
inline constexpr int kRoomCount = 12;

}  // namespace hp
