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
  // As paircode::uncompressPhraseInto: replaces what `restored` holds with the
  // restored phrase. The dialogue hands it the phrase's own storage, once the
  // phrase is compressed. May throw std::bad_alloc.
  void (*uncompress)(std::string_view compressed, std::string& restored);
};

// The phrase that `compressed` stands for, in a string of its own.
inline std::string uncompressed(const Coder& coder, std::string_view compressed) {
  std::string restored;
  coder.uncompress(compressed, restored);
  return restored;
}

}  // namespace paircode
