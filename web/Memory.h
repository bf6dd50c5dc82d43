// The module's memory as the page weighs a phrase against it: what it may
// still grow to, what it holds, and the largest phrase that fits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "web/Sessions.h"

namespace paircode::web {

// Memory that a session needs beyond its phrase and the compressed bytes'
// room: the index (8 bytes every kIndexStride pairs, twice while it is made),
// the windows that JavaScript asks for, and room to spare for the module's
// own. The check restores a batch at a time, in a few KiB.
inline constexpr std::uint64_t kSessionRoom = 16u << 20;

struct MemoryReach {
  std::uint64_t max;    // the most that the module's memory can grow to
  std::uint64_t grown;  // how far its heap has grown: what a new block cannot use
  std::uint64_t held;   // the bytes of the blocks allocated and not yet freed
};

MemoryReach memoryReach();

// The largest phrase whose encoding fits in what memory can still grow to:
// the phrase and its pad, over which it is coded, beside kSessionRoom.
std::uint64_t largestPhrase(const MemoryReach& reach);

// The largest input whose decoding fits: the input and its pad, and the
// restored bytes' room, twice the input and a batch's slack, beside
// kSessionRoom.
std::uint64_t largestDecoding(const MemoryReach& reach);

}  // namespace paircode::web
