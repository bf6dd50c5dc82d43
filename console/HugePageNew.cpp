// The program's global operator new and delete: a large block starts on a
// huge page boundary and is asked to be backed by transparent huge pages
// before anything is written to it.
//
// The strings of the dialogue (phrase and compressed phrase, the restored
// phrase then written where the phrase was) each take about the phrase's
// length. Written the first time, a string costs a page fault for each of its
// pages, a large share of the whole run in the system's small pages; a huge
// page takes the faults of many of them at once.
// Where the kernel gives huge pages only on request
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

// A large block is aligned to the huge page size, so that all of it but its
// tail is made of whole huge pages. malloc's own blocks start 16 bytes into a
// mapping of their own, and only their aligned interior could be advised: on
// the worst case's 8 MiB strings that left a quarter of each in 4 KiB pages,
// and several times the page faults (doc/speed.md). The cost is address
// space, not memory: posix_memalign maps up to one huge page more and leaves
// the part before the block untouched.
void* allocateLarge(std::size_t size) {
  void* block = nullptr;
  return ::posix_memalign(&block, kHugePageBytes, size) == 0 ? block : nullptr;
}

// Asks for huge pages on the block's whole huge pages only, from its first
// byte: a huge page that reached past its end could take in memory of a
// neighbouring block where the block shares its mapping (the heap), and make
// the process hold far more memory than it uses. A block this large mostly
// gets a fresh mapping of its own, not yet written, so the request comes in
// time; where it is memory that was written before, the pages are already
// there and the request only marks them for the kernel's later merging.
void adviseHugePages(void* block, std::size_t size) {
  const std::size_t whole = size & ~(kHugePageBytes - 1);
  const int error = errno;
  ::madvise(block, whole, MADV_HUGEPAGE);
  errno = error;
}

}  // namespace

// As the standard operator new: malloc (aligned for a large block), and the
// new-handler while it fails.
void* operator new(std::size_t size) {
  if (size == 0) {
    size = 1;
  }
  const bool large = size >= kLargeBlockBytes;
  for (;;) {
    if (void* block = large ? allocateLarge(size) : std::malloc(size)) {
      if (large) {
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
// the nothrow new to new, delete[] to delete. free takes malloc's and
// posix_memalign's blocks alike.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
