// A coder as the dialogue, the tests and the benchmarks take it: its two
// directions as plain functions, so that either coder (coder/PairCodec.h,
// coder/ReferenceCoder.h) can be handed to them without their knowing which.
#pragma once

#include <string>
#include <string_view>

namespace paircode {

struct Coder {
  // For test and benchmark names: "Fast", "Reference", ...
  const char* name;
  // As paircode::compressPhrase: may throw UncodableByte and std::bad_alloc.
  std::string (*compress)(std::string_view phrase);
  // As paircode::uncompressPhrase: may throw std::bad_alloc.
  std::string (*uncompress)(std::string_view compressed);
};

}  // namespace paircode
