#pragma once
// Generational handles: how entities refer to each other across frames.
// A handle is a slot index plus the generation of the slot when the handle was made; once the
// entity is destroyed the slot's generation moves on and the handle resolves to null.
#include <cstdint>
#include <limits>

namespace hp {

struct EntityRef {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
  bool empty() const { return index == std::numeric_limits<uint32_t>::max(); }
  friend bool operator==(const EntityRef&, const EntityRef&) = default;
};

template <class T>
struct Handle {
  EntityRef ref;
  Handle() = default;
  explicit Handle(EntityRef r) : ref(r) {}
  bool empty() const { return ref.empty(); }
  void reset() { ref = EntityRef{}; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

}  // namespace hp
