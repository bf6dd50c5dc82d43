// The program's global operator new (console/HugePageNew.cpp), linked only
// into the programs and only where the system takes requests for transparent
// huge pages: it asks for them for large blocks before they are first written.
#pragma once

#include <cstddef>

namespace paircode::console {

// The huge page size of x86-64 and of arm64 with 4 KiB pages. Where it is
// larger, the request is still valid and merely gives fewer huge pages.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Blocks from this size on are asked for huge pages, on the part of them that
// whole, aligned huge pages cover. A block of twice the huge page size always
// covers one; a smaller one often none.
inline constexpr std::size_t kLargeBlockBytes = 2 * kHugePageBytes;

}  // namespace paircode::console
