#include "coder/PairTable.h"

#include <cstring>

namespace paircode {

void PairTable::reset() {
  // All of every column, not only the slots in use: the scan kernels read the
  // slots past size() and count on their zeros.
  std::memset(first_, 0, sizeof first_);
  std::memset(second_, 0, sizeof second_);
  std::memset(code_, 0, sizeof code_);
  count_ = 0;
  nextCode_ = kFirstCode;
}

std::optional<unsigned char> PairTable::findCode(unsigned char first, unsigned char second) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (first_[i] == first && second_[i] == second) {
      return code_[i];
    }
  }
  return std::nullopt;
}

std::optional<Pair> PairTable::findPair(unsigned char code) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (code_[i] == code) {
      return Pair{first_[i], second_[i]};
    }
  }
  return std::nullopt;
}

bool PairTable::add(unsigned char first, unsigned char second) {
  if (count_ >= kCodeCount) {
    return false;
  }
  first_[count_] = first;
  second_[count_] = second;
  code_[count_] = newPairCode(static_cast<std::size_t>(count_));
  ++count_;
  ++nextCode_;
  return true;
}

}  // namespace paircode
