// Linked into a test build of paircode in place of the global allocation
// functions: the allocation numbered PAIRCODE_FAIL_ALLOCATION (counted from 1)
// throws std::bad_alloc, as if memory had run out right there. Unset, nothing
// fails.
#include <cstdlib>
#include <new>

namespace {

long allocationToFail() {
  static const long number = [] {
    const char* value = std::getenv("PAIRCODE_FAIL_ALLOCATION");
    return value ? std::strtol(value, nullptr, 10) : 0L;
  }();
  return number;
}

long allocationsSoFar = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (++allocationsSoFar == allocationToFail()) {
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
