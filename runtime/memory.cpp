#include "runtime/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hp {

void keep_large_blocks_apart() {
#if defined(__GLIBC__)
  // A fixed threshold also stops glibc from raising it after a large free, which is what
  // otherwise moves later pictures into the heap for good.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
#endif
}

void give_back_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace hp
