// The reference coder: the format's rules (coder/Format.h) written out step by
// step, one pair or one byte at a time, on PairTable's own one-entry-at-a-time
// lookups. It is what the fast coder (coder/PairCodec.h) is tested against and
// measured against; it gives the same bytes for every input and refuses the
// same phrases, and is not meant to be fast. It shares the format's constants
// and the table (PairTable) with the fast coder, and none of the coding: the
// fast coder's batches and scan kernels are not used here.
#pragma once

#include <string>
#include <string_view>

#include "coder/Coder.h"
#include "coder/Format.h"

namespace paircode::reference {

// As paircode::compressPhrase.
std::string compressPhrase(std::string_view phrase);

// As paircode::uncompressPhrase.
std::string uncompressPhrase(std::string_view compressed);

// As paircode::uncompressPhraseInto, in the plainest way: what `restored`
// held, and its storage, is given back first, so that a dialogue on this coder
// holds two strings at a time as on the fast one, and the phrase is then
// restored into a string of its own.
void uncompressPhraseInto(std::string_view compressed, std::string& restored);

// The reference coder as a Coder.
inline constexpr Coder kReferenceCoder = {"Reference", compressPhrase, uncompressPhraseInto};

}  // namespace paircode::reference
