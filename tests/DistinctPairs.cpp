/*
 * Writes each pair's number as two base-64 digits counted up from '0': 65 gives "11".
 */
#include "DistinctPairs.h"

namespace paircode::testing {

std::string distinctPairs(int count) {
  std::string phrase;
  for (int i = 0; i < count && i < kMostDistinctPairs; ++i) {
    phrase += static_cast<char>('0' + i / 64);
    phrase += static_cast<char>('0' + i % 64);
  }
  return phrase;
}

}  // namespace paircode::testing
