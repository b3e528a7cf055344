#pragma once
// Handing freed memory back to the system. The C library keeps memory a program frees for its
// next allocations; after a screen change has released the pictures of the screen before, that
// is tens of megabytes the game will not need until the next screen, and on a phone or a cheap
// tablet the system may close an app that looks that large. Where the C library cannot do this
// (not glibc), both calls do nothing.
#include <cstddef>

namespace hp {

// Large blocks (every picture's pixels) come straight from the system and go straight back
// when freed, instead of staying in the heap among small blocks that pin them. Call once,
// before the first picture is made.
void keep_large_blocks_apart();

// Returns the free memory at the top of the heap and the free pages inside it to the system.
// It walks the heap, so it belongs after a release of many pictures, not in every frame.
void give_back_free_memory();

// The threshold keep_large_blocks_apart() sets: a 256 x 256 picture's pixels and more.
inline constexpr size_t kLargeBlockBytes = 256 * 1024;

}  // namespace hp
