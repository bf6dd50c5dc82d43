// The module's memory as the page weighs a phrase against it: what it may
// still grow to, what it holds, and the largest phrase that fits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "web/Sessions.h"

namespace paircode::web {

// Memory that a session needs beyond its phrase and the compressed bytes'
// room: the windows of checkRestored, and the index, with room to spare for
// the module's own.
inline constexpr std::uint64_t kSessionRoom = 8 * kCheckPairs + (64u << 20);

struct MemoryReach {
  std::uint64_t max;    // the most that the module's memory can grow to
  std::uint64_t grown;  // how far its heap has grown: what a new block cannot use
  std::uint64_t held;   // the bytes of the blocks allocated and not yet freed
};

MemoryReach memoryReach();

// The largest phrase whose encoding fits in what memory can still grow to:
// the phrase (and its pad) and the room that compressPhrase reserves for the
// compressed bytes, as large as the padded phrase, beside kSessionRoom.
std::uint64_t largestPhrase(const MemoryReach& reach);

}  // namespace paircode::web
