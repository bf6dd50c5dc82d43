// A block of exactly the bytes that a contract gives, on the heap: a read or
// a write past it is one past the block, which the address sanitizer
// reports (a string's or a vector's storage is often larger than its bytes).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace paircode::testing {

class ExactBlock {
 public:
  explicit ExactBlock(std::size_t size) : bytes_(new unsigned char[size]), size_(size) {}

  // A copy of `bytes` (a string or a vector of bytes) in a block of their size.
  template <typename Bytes>
  static ExactBlock copyOf(const Bytes& bytes) {
    ExactBlock block(bytes.size());
    std::transform(bytes.begin(), bytes.end(), block.data(),
                   [](auto byte) { return static_cast<unsigned char>(byte); });
    return block;
  }

  unsigned char* data() { return bytes_.get(); }
  const unsigned char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  unsigned char& operator[](std::size_t i) { return bytes_[i]; }

  // The bytes as characters, for the coders.
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size_}; }

  // The first `count` bytes, to compare with another block's.
  std::vector<unsigned char> first(std::size_t count) const {
    return {data(), data() + std::min(count, size_)};
  }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t size_;
};

}  // namespace paircode::testing
