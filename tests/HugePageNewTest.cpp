// The program's operator new (console/HugePageNew.cpp), linked into this test
// in place of the runtime's: a large block is asked for huge pages on exactly
// the part of it that whole, aligned huge pages cover, a smaller one not at
// all, and the rest of operator new is as the standard's.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "console/HugePageNew.h"

namespace paircode {
namespace {

using console::kHugePageBytes;
using console::kLargeBlockBytes;

// Whether the mapping that holds `address` is marked for huge pages: "hg"
// among its VmFlags in /proc/self/smaps.
bool markedForHugePages(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inMapping = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream header(line);
    if (header >> std::hex >> start >> dash >> end && dash == '-') {
      inMapping = start <= address && address < end;
    } else if (inMapping && line.rfind("VmFlags:", 0) == 0) {
      return (line + " ").find(" hg ") != std::string::npos;
    }
  }
  ADD_FAILURE() << "no mapping with VmFlags holds 0x" << std::hex << address;
  return false;
}

// Whether this kernel takes the request at all, and marks a mapping for it;
// where it has no transparent huge pages, madvise refuses it, and under an
// emulator of another machine (qemu-user) it is taken but never passed on to
// the kernel: either way there is nothing to look for.
bool kernelTakesRequests() {
  void* probe = ::mmap(nullptr, 2 * kHugePageBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) {
    return false;
  }
  const bool taken = ::madvise(probe, 2 * kHugePageBytes, MADV_HUGEPAGE) == 0 &&
                     markedForHugePages(reinterpret_cast<std::uintptr_t>(probe));
  ::munmap(probe, 2 * kHugePageBytes);
  return taken;
}

// A block from std::allocator, as the strings of the program get theirs: from
// ::operator new. (A sanitizer's runtime brings its own new[], so new char[]
// would not come here.)
class Block {
 public:
  explicit Block(std::size_t size) : size_(size), data_(std::allocator<char>().allocate(size)) {}
  ~Block() { std::allocator<char>().deallocate(data_, size_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  char* data() const { return data_; }
  std::uintptr_t address() const { return reinterpret_cast<std::uintptr_t>(data_); }

 private:
  std::size_t size_;
  char* data_;
};

constexpr std::uintptr_t roundDown(std::uintptr_t address) {
  return address & ~std::uintptr_t{kHugePageBytes - 1};
}

class LargeBlock : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LargeBlock, IsMarkedOnItsAlignedInteriorOnly) {
  if (!kernelTakesRequests()) {
    GTEST_SKIP() << "the kernel has no transparent huge pages";
  }
  const std::size_t size = GetParam();
  const Block block(size);
  const std::uintptr_t start = block.address();
  const std::uintptr_t first = roundDown(start + kHugePageBytes - 1);
  const std::uintptr_t end = roundDown(start + size);
  ASSERT_LT(first, end) << "a block this large covers a whole huge page";

  EXPECT_TRUE(markedForHugePages(first));
  EXPECT_TRUE(markedForHugePages(end - 1));
  if (start < first) {
    EXPECT_FALSE(markedForHugePages(first - 1)) << "marked before its first whole huge page";
  }
  if (end < start + size) {
    EXPECT_FALSE(markedForHugePages(end)) << "marked past its last whole huge page";
  }
  std::memset(block.data(), 'x', size);  // all of it is the program's to write
}

// Named by size in whole MiB, and by what is left over, so that a name says
// whether the block ends on a huge page's boundary.
std::string sizeName(const ::testing::TestParamInfo<std::size_t>& test) {
  const std::size_t mib = test.param >> 20;
  const std::size_t over = test.param & ((std::size_t{1} << 20) - 1);
  return std::to_string(mib) + "MiB" + (over == 0 ? "" : "And" + std::to_string(over) + "Bytes");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeBlock,
                         ::testing::Values(kLargeBlockBytes, 3 * kHugePageBytes + 12345,
                                           std::size_t{64} << 20),
                         sizeName);

TEST(SmallerBlock, IsNotMarked) {
  if (!kernelTakesRequests()) {
    GTEST_SKIP() << "the kernel has no transparent huge pages";
  }
  const std::size_t size = kLargeBlockBytes - 1;
  const Block block(size);
  const std::uintptr_t start = block.address();
  for (std::uintptr_t address = start; address < start + size; address += kHugePageBytes / 2) {
    EXPECT_FALSE(markedForHugePages(address)) << "at offset " << address - start;
  }
}

// While memory is short, operator new calls the new-handler and tries again,
// until there is no handler left to call: then std::bad_alloc.
TEST(OperatorNew, CallsTheNewHandlerUntilItGivesUp) {
  static int calls = 0;
  calls = 0;
  const std::new_handler before = std::set_new_handler([] {
    if (++calls == 3) {
      std::set_new_handler(nullptr);
    }
  });
  // More than half the address space: more than malloc gives on any machine.
  volatile std::size_t impossible = std::numeric_limits<std::size_t>::max() - kHugePageBytes;
  EXPECT_THROW(::operator delete(::operator new(impossible)), std::bad_alloc);
  std::set_new_handler(before);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace paircode
