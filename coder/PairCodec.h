// PairCodec: compresses one phrase by pair substitution and restores it, in
// the format of coder/Format.h.
//
// compressPhrase and uncompressPhrase are the fast coder: they look up many
// pairs with one call of the kernel that the processor runs best
// (coder/Kernel.h). coder/ReferenceCoder.h has the same two functions
// written the way the rules read; the two give the same bytes for every input.
#pragma once

#include <string>
#include <string_view>

#include "coder/Coder.h"
#include "coder/Format.h"

namespace paircode {

// Gives back the compressed phrase of the padded phrase. A phrase holding a
// byte of 0x80 or above is refused: UncodableByte is thrown for the first such
// byte and nothing is given back. std::bad_alloc is thrown if memory runs out.
std::string compressPhrase(std::string_view phrase);

// Takes any byte string. Gives back the phrase it stands for: for the output of
// compressPhrase, exactly the padded phrase. Never fails on malformed input, and
// the output is at most twice the input's length. std::bad_alloc is thrown if
// memory runs out.
std::string uncompressPhrase(std::string_view compressed);

// As uncompressPhrase, with the phrase put in `restored` in place of what it
// held, in its own storage as far as that reaches: a string about as long as
// the phrase (the phrase itself, once compressed) takes it with no memory
// that the system must find and zero, and without the zero-fill of a string
// made longer. The bytes are the same whatever `restored` held and whatever
// its capacity; a string too small grows. `compressed` must not lie in
// `restored`. std::bad_alloc is thrown if memory runs out; what `restored`
// holds then is of no meaning.
void uncompressPhraseInto(std::string_view compressed, std::string& restored);

// The fast coder as the program runs it, on the chosen kernel, as a Coder
// named "Fast".
Coder fastCoder();

}  // namespace paircode
