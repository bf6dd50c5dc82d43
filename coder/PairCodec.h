// PairCodec: compresses one phrase by pair substitution and restores it.
//
// The compressed-phrase format
// ----------------------------
// The phrase is padded to even length with one space (0x20) if its length is
// odd, then cut into pairs at offsets 0, 2, 4, ...; pairs never overlap. The
// compressed phrase is one item for each of those pairs, back to back, with no
// header, length, terminator or table:
//
//   literal pair  2 bytes  0x00-0x7F each  a pair written out, first then second
//   code          1 byte   0x80-0xFF       a pair written earlier as a literal pair
//
// The top bit of a byte alone tells a code from a literal character. The k-th
// literal pair of the string (k from 0) is the pair that the code 0x80 + k
// stands for, for the first 128 literal pairs; a pair that is new after all 128
// codes have been given out is written as a literal pair wherever it occurs.
// A pair that has a code is always written as that code. The decoder gives the
// codes out again by the same rule as it reads, so the table is never sent.
//
// Worked example: "abcab" is padded to "abcab " and cut into ab ca b_ (the
// last pair is b and the pad space), all three new:
//
//   61 62     literal pair a b    ab gets code 0x80
//   63 61     literal pair c a    ca gets code 0x81
//   62 20     literal pair b _    b_ gets code 0x82
//
// and "abababab" is the pairs ab ab ab ab:
//
//   61 62     literal pair a b    ab gets code 0x80
//   80        code: ab
//   80        code: ab
//   80        code: ab
//
// What this coder does with phrases the format cannot carry
// ---------------------------------------------------------
// A byte of 0x80 or above in a phrase would be read back as a code, so such a
// phrase is refused whole (UncodableByte), not coded into something that
// restores differently. A compressed phrase that the encoder never makes is
// decoded as far as it goes: a code that the table does not hold yet stands
// for nothing, and a literal left without its second character at the end is
// kept but enters no pair.
//
// compressPhrase and uncompressPhrase are the fast coder: they look up many
// pairs with one call of the table scan kernel that the processor runs best
// (coder/TableScan.h). coder/ReferenceCoder.h has the same two functions
// written the way the rules read; the two give the same bytes for every input.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace paircode {

// The character that pads a phrase of odd length, so that it splits into pairs.
inline constexpr char kPadCharacter = ' ';

// A byte with this bit set is a code; with it clear, a literal character.
inline constexpr unsigned char kCodeBit = 0x80;

// Thrown by compressPhrase for a phrase holding a byte that the format cannot
// carry. what() says which byte, where, and why.
class UncodableByte : public std::invalid_argument {
 public:
  UncodableByte(std::size_t position, unsigned char value);
  // Position of the first such byte in the phrase, counted from 1.
  std::size_t position() const noexcept { return position_; }
  unsigned char value() const noexcept { return value_; }

 private:
  std::size_t position_;
  unsigned char value_;
};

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

}  // namespace paircode

namespace paircode {

// How many pairs (encoding) or bytes (decoding) the fast coder looks up in one
// call of the scan kernel. Nothing depends on it but speed; the tests put items
// across its edges.
inline constexpr std::size_t kLookupBatch = 2048;

}  // namespace paircode
