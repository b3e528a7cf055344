#pragma once
// Rooms: an id with its layout (the entities placed in it, with positions) and its creation
// code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hp {

class World;
class Entity;

using RoomId = int;
inline constexpr RoomId kNoRoom = -1;

struct RoomPlacement {
  std::function<Entity*(World&, double, double)> make;
  double x = 0, y = 0;
};

struct Room {
  std::string name;
  // The colour the screen image is cleared to before anything draws (blue-green-red).
  uint32_t background = 0x000000;
  std::vector<RoomPlacement> layout;
  std::function<void(World&)> creation_code;
};

}  // namespace hp
