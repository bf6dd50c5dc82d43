/*
 * Reads the heap's figures and turns them into the largest sizes that fit, each subtraction
 * guarded so that the unsigned result stops at 0.
 */
#include "web/Memory.h"

#include "coder/Kernel.h"

#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

namespace paircode::web {

MemoryReach memoryReach() {
  return {emscripten_get_heap_max(), reinterpret_cast<std::uintptr_t>(sbrk(0)),
          static_cast<std::uint64_t>(mallinfo().uordblks)};
}

namespace {

// What memory can still grow to, less a session's working room.
std::uint64_t roomOf(const MemoryReach& reach) {
  const std::uint64_t free = reach.max > reach.grown ? reach.max - reach.grown : 0;
  return free > kSessionRoom ? free - kSessionRoom : 0;
}

}  // namespace

std::uint64_t largestPhrase(const MemoryReach& reach) {
  const std::uint64_t room = roomOf(reach);
  return room > 1 ? room - 1 : 0;
}

std::uint64_t largestDecoding(const MemoryReach& reach) {
  const std::uint64_t room = roomOf(reach);
  // An input of n bytes takes n + 1 with its pad and 2n + kExpandSlack restored, so 3n must fit
  // beside these: 10 bytes over gives n = 3.
  const std::uint64_t beside = 1 + kExpandSlack;
  return room > beside ? (room - beside) / 3 : 0;
}

}  // namespace paircode::web
