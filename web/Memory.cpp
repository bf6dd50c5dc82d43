#include "web/Memory.h"

#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

namespace paircode::web {

MemoryReach memoryReach() {
  return {emscripten_get_heap_max(), reinterpret_cast<std::uintptr_t>(sbrk(0)),
          static_cast<std::uint64_t>(mallinfo().uordblks)};
}

std::uint64_t largestPhrase(const MemoryReach& reach) {
  const std::uint64_t free = reach.max > reach.grown ? reach.max - reach.grown : 0;
  const std::uint64_t room = free > kSessionRoom ? free - kSessionRoom : 0;
  return room / 2 > 2 ? room / 2 - 2 : 0;
}

}  // namespace paircode::web
