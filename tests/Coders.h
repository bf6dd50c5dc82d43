// The coders under test, so that one table of cases runs on each.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "coder/PairCodec.h"
#include "coder/ReferenceCoder.h"

namespace paircode::testing {

struct Coder {
  const char* name;
  std::string (*compress)(std::string_view phrase);
  std::string (*uncompress)(std::string_view compressed);
};

inline const Coder kFastCoder = {"Fast", paircode::compressPhrase, paircode::uncompressPhrase};
inline const Coder kReferenceCoder = {"Reference", paircode::reference::compressPhrase,
                                      paircode::reference::uncompressPhrase};

inline void PrintTo(const Coder& coder, std::ostream* os) {
  *os << coder.name;
}

}  // namespace paircode::testing
