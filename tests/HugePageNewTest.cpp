// The program's operator new (console/HugePageNew.cpp), linked into this test
// in place of the runtime's: a large block starts on a huge page boundary and
// is asked for huge pages on exactly the part of it that whole huge pages
// cover, a smaller one not at all; errno is kept, every block is given back,
// and the rest of operator new is as the standard's.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "console/HugePageNew.h"

// The sized delete that console/HugePageNew.cpp defines. <new> declares it
// only where the compiler makes sized deallocation calls (clang leaves them
// off unless asked), and a library built elsewhere may still call it, so it
// is declared here to be called by name on every compiler.
void operator delete(void* block, std::size_t size) noexcept;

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

// Blocks are aligned and advised in the system's own huge pages, which the
// system states. The program's size is that of the systems with 4 KiB pages
// (x86-64, arm64); on one with larger pages, and so larger huge pages, it
// merely gets fewer of them.
TEST(HugePage, IsTheSystemsHugePage) {
  std::ifstream stated("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
  std::size_t systems = 0;
  if (!(stated >> systems)) {
    GTEST_SKIP() << "the system has no transparent huge pages (no hpage_pmd_size)";
  }
  const long pageBytes = ::sysconf(_SC_PAGESIZE);
  if (pageBytes != 4096) {
    GTEST_SKIP() << "pages of " << pageBytes << " bytes, whose huge pages of " << systems
                 << " bytes are larger than the program aligns to";
  }
  EXPECT_EQ(kHugePageBytes, systems);
}

class LargeBlock : public ::testing::TestWithParam<std::size_t> {};

// Every large block starts on a huge page boundary, and is marked from its
// first byte to the end of its last whole huge page, never past it.
TEST_P(LargeBlock, StartsOnAHugePageAndIsMarkedUpToItsTail) {
  const std::size_t size = GetParam();
  const Block block(size);
  const std::uintptr_t start = block.address();
  EXPECT_EQ(start % kHugePageBytes, 0u)
      << "starts 0x" << std::hex << start % kHugePageBytes << " bytes past a huge page boundary";
  std::memset(block.data(), 'x', size);  // all of it is the program's to write
  if (!kernelTakesRequests()) {
    GTEST_SKIP() << "the kernel has no transparent huge pages";
  }
  const std::uintptr_t end = roundDown(start + size);
  EXPECT_TRUE(markedForHugePages(start));
  EXPECT_TRUE(markedForHugePages(end - 1));
  if (end < start + size) {
    EXPECT_FALSE(markedForHugePages(end)) << "marked past its last whole huge page";
  }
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

// Makes every later madvise(MADV_HUGEPAGE) of this process fail with EPERM,
// as it does where the kernel has no huge pages; other calls go through.
// Gives back false where the process cannot filter its calls.
bool refuseHugePageRequests() {
  constexpr std::size_t kAdviceWord =
      offsetof(seccomp_data, args[2]) + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_madvise, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kAdviceWord),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MADV_HUGEPAGE, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A failed request leaves errno as it was: the program reports a failed read
// or write by errno, and an allocation may come between the failure and the
// report. Run in a child, since the filter cannot be taken off again.
TEST(OperatorNew, KeepsErrnoWhenTheRequestFails) {
  if (!kernelTakesRequests()) {
    GTEST_SKIP() << "the kernel has no transparent huge pages";  // and qemu-user hangs in fork
  }
  enum : int { kKept = 0, kChanged = 1, kCannotFilter = 2 };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!refuseHugePageRequests() || kernelTakesRequests()) {
      ::_exit(kCannotFilter);
    }
    errno = ERANGE;
    void* block = ::operator new(kLargeBlockBytes);
    const int after = errno;
    ::operator delete(block);
    ::_exit(after == ERANGE ? kKept : kChanged);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  if (WEXITSTATUS(status) == kCannotFilter) {
    GTEST_SKIP() << "this system cannot make the request fail (seccomp)";
  }
  EXPECT_EQ(WEXITSTATUS(status), kKept) << "errno changed by operator new";
}

// The bytes that malloc has handed out and not had back, where it says so:
// from its heap and in mappings of their own.
std::size_t bytesInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Both forms of delete give a block back; the program's strings are given
// back by the sized one, the runtime's own blocks by the unsized one.
TEST(OperatorDelete, GivesEachBlockBack) {
  // Large blocks only: malloc keeps small ones it had back in caches of its
  // own, which it counts as handed out.
  const std::size_t sizes[] = {kLargeBlockBytes, std::size_t{64} << 20};
  for (const bool sized : {false, true}) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::string(sized ? "sized" : "unsized") + " delete of " + std::to_string(size) +
                   " bytes");
      const std::size_t before = bytesInUse();
      void* block = ::operator new(size);
      if (bytesInUse() < before + size) {
        ::operator delete(block);
        GTEST_SKIP() << "malloc does not report what it hands out (a sanitizer's own malloc)";
      }
      if (sized) {
        ::operator delete(block, size);
      } else {
        ::operator delete(block);
      }
      EXPECT_LT(bytesInUse(), before + size) << "the block was not given back";
    }
  }
}

}  // namespace
}  // namespace paircode
