// Phrases of distinct pairs, for the tests that fill the table.
#pragma once

#include <string>

namespace paircode::testing {

// The most pairs that distinctPairs makes.
inline constexpr int kMostDistinctPairs = 64 * 64;

// `count` distinct pairs (at most kMostDistinctPairs), each of two
// characters from '0' to 'o': printable, neither a line end nor a code, so
// that a dialogue shows them as they are. Past the table's kCodeCount the
// table is full.
std::string distinctPairs(int count);

}  // namespace paircode::testing
