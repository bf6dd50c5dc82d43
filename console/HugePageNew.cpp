// The program's global operator new and delete: a large block is asked to be
// backed by transparent huge pages before anything is written to it.
//
// The three strings of the dialogue (phrase, compressed and restored phrase)
// each take about the phrase's length. In 4 KiB pages a 64 MiB string costs
// 16384 page faults the first time it is written, a large share of the whole
// run; in 2 MiB pages, 32. Where the kernel gives huge pages only on request
// (transparent_hugepage/enabled is "madvise"), madvise(MADV_HUGEPAGE) is that
// request. Doing it here, where every string's storage is allocated, keeps the
// coder free of anything to do with the system's memory.
//
// Linked into the programs only where <sys/mman.h> has MADV_HUGEPAGE (Linux),
// never into a build that brings its own operator new (the out-of-memory
// tests'): cmake/Targets.cmake decides. Where the kernel has no huge pages,
// or they are off ("never"), or the process has refused them
// (prctl PR_SET_THP_DISABLE), the request fails or is ignored and the block
// is ordinary memory; errno is left as it was either way.
#include "console/HugePageNew.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using paircode::console::kHugePageBytes;
using paircode::console::kLargeBlockBytes;

// Asks for huge pages on the aligned interior of the block only: a huge page
// that reached past either end could take in memory of neighbouring blocks
// where the block shares its mapping (the heap), and make the process hold
// far more memory than it uses. glibc mostly gives a block this large a fresh
// mapping of its own, not yet written, so the request comes in time; where it
// hands out memory that was written before, the pages are already there and
// the request only marks them for the kernel's later merging.
void adviseHugePages(void* block, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  constexpr std::uintptr_t kMask = ~std::uintptr_t{kHugePageBytes - 1};
  const std::uintptr_t first = (start + kHugePageBytes - 1) & kMask;
  const std::uintptr_t end = (start + size) & kMask;
  if (end > first) {
    const int error = errno;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    errno = error;
  }
}

}  // namespace

// As the standard operator new: malloc, and the new-handler while it fails.
void* operator new(std::size_t size) {
  if (size == 0) {
    size = 1;
  }
  for (;;) {
    if (void* block = std::malloc(size)) {
      if (size >= kLargeBlockBytes) {
        adviseHugePages(block, size);
      }
      return block;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      throw std::bad_alloc();
    }
    handler();
  }
}

// Every other form of new and delete forwards to these by default: new[] and
// the nothrow new to new, delete[] to delete.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
