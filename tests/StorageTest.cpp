// What the coders hold while they restore a phrase into a string that held
// one, seen by a global operator new that counts the bytes in use: the
// dialogue restores into the phrase's own storage, and holds two strings of
// the phrase's size (the phrase and the compressed phrase), never three. And
// what the fast coder asks for where it makes a string of its own, as the
// page's coder does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "coder/Kernel.h"
#include "coder/PairCodec.h"
#include "coder/ReferenceCoder.h"

namespace {

// The bytes asked for and not yet given back, what they were when the first
// allocation after watch() was asked for, if there was one, and the most
// they have been since watch().
std::size_t bytesInUse = 0;
bool watching = false;
bool allocatedWhileWatching = false;
std::size_t inUseAtFirstAllocation = 0;
std::size_t peakInUse = 0;

void watch() {
  watching = true;
  allocatedWhileWatching = false;
  peakInUse = bytesInUse;
}

// Each block starts with its size, so that an unsized delete knows it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) noexcept {
  if (watching && !allocatedWhileWatching) {
    allocatedWhileWatching = true;
    inUseAtFirstAllocation = bytesInUse;
  }
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (block == nullptr) {
    return nullptr;
  }
  *reinterpret_cast<std::size_t*>(block) = size;
  bytesInUse += size;
  peakInUse = std::max(peakInUse, bytesInUse);
  return block + kHeader;
}

void release(void* pointer) noexcept {
  if (pointer == nullptr) {
    return;
  }
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  bytesInUse -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = allocate(size)) {
    return block;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  release(block);
}

namespace paircode {
namespace {

// A phrase long enough that its strings dwarf anything else in use, and its
// compressed phrase by `coder`, which the dialogue then restores into the
// phrase's storage.
struct Restoring {
  std::string compressed;
  std::string restored;

  explicit Restoring(const Coder& coder) {
    std::string phrase;
    for (int i = 0; i < 1 << 20; ++i)
      phrase += static_cast<char>('a' + i % 23);
    compressed = coder.compress(phrase);
    restored = std::move(phrase);
  }
};

TEST(ReferenceCoder, GivesBackTheStringsStorageBeforeItRestores) {
  const Coder coder = reference::referenceCoder();
  Restoring restoring(coder);
  const std::size_t held = restoring.restored.capacity();
  const std::size_t inUseBefore = bytesInUse;
  watch();
  coder.uncompress(restoring.compressed, restoring.restored);
  watching = false;
  ASSERT_TRUE(allocatedWhileWatching);
  EXPECT_LE(inUseAtFirstAllocation + held, inUseBefore)
      << "the string's storage was still held when the restored phrase was first allocated";
}

TEST(FastCoder, RestoresIntoTheStringsOwnStorage) {
  const Coder coder = fastCoder();
  Restoring restoring(coder);
  watch();
  coder.uncompress(restoring.compressed, restoring.restored);
  watching = false;
  EXPECT_FALSE(allocatedWhileWatching);
}

// A phrase of odd length ended by the end of input: its restored phrase, the
// pad included, is one byte longer than the storage the reader gave it, which
// then grows once, to twice what it was, and not further (faults.PeakMemory
// holds the program to that).
TEST(FastCoder, GrowsAStringOneByteShortToTwiceItsCapacity) {
  std::string phrase;
  for (int i = 0; i < (1 << 20) + 1; ++i)
    phrase += static_cast<char>('a' + i % 23);
  const Coder coder = fastCoder();
  const std::string compressed = coder.compress(phrase);
  std::string restored(phrase);
  const std::size_t held = restored.capacity();
  ASSERT_LT(held, phrase.size() + 1) << "the string is not short";
  coder.uncompress(compressed, restored);
  EXPECT_TRUE(restored == phrase + ' ');
  EXPECT_LE(restored.capacity(), 2 * held);
}

// uncompressPhrase, which the page's coder restores with, makes its string
// at once for the longest phrase the codes can stand for, two bytes a code and
// the kernels' slack, and never grows it: a block of that size is all it ever
// holds.
TEST(FastCoder, UncompressPhraseHoldsNoMoreThanTwoBytesACode) {
  std::string phrase;
  for (int i = 0; i < 1 << 20; ++i)
    phrase += static_cast<char>('a' + i % 2);
  const std::string compressed = compressPhrase(phrase);
  const std::size_t inUseBefore = bytesInUse;
  watch();
  const std::string restored = uncompressPhrase(compressed);
  watching = false;
  EXPECT_TRUE(restored == phrase);
  // The string's storage and its terminating NUL.
  EXPECT_LE(peakInUse - inUseBefore, 2 * compressed.size() + kExpandSlack + 1);
}

}  // namespace
}  // namespace paircode
