// PairCodec: compresses one phrase by pair substitution and restores it.
//
// Compressed phrase format
// ------------------------
// The phrase is padded to even length with one space (0x20) if its length is
// odd, then cut into pairs at offsets 0, 2, 4, ...; pairs never overlap. The
// compressed phrase is the items for those pairs, back to back, with no header,
// length, terminator or table:
//
//   literal pair  2 bytes  0x00-0x7F each  a pair written out, first then second
//   code          1 byte   0x80-0xFF       a pair written earlier as a literal pair
//
// The top bit of a byte alone tells a code from a literal character. The k-th
// literal pair in the string (k from 0) is the pair that the code 0x80 + k
// stands for, for the first 128 literal pairs; a pair first seen after 128
// codes have been given out is written as a literal pair wherever it occurs.
// The decoder rebuilds the codes by that rule as it reads.
//
// Worked example: "abababab" is the pairs ab ab ab ab.
//
//   61 62     literal pair: a, b; ab becomes code 0x80
//   80        code: ab
//   80        code: ab
//   80        code: ab
//
// Only 7-bit characters (0x00 to 0x7F) can be coded: the format has no way to
// carry a byte that has its top bit set.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace paircode {
#if defined(PAIRCODE_PLAIN_SCAN)
// The reference build of the coder (one entry compared at a time, one byte
// appended at a time) has link names of its own, so that it can be linked
// into one program beside the fast build and measured against it.
inline namespace plain {
#endif

// The character that pads a phrase of odd length, so that it splits into pairs.
inline constexpr char kPadCharacter = ' ';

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

// Requires nothing of the phrase's length or content. Gives back the compressed
// phrase of the padded phrase. A phrase holding a byte of 0x80 or above is
// refused: UncodableByte is thrown for the first such byte and nothing is given
// back. std::bad_alloc is thrown if memory runs out.
std::string compressPhrase(std::string_view phrase);

// Takes any byte string. Gives back the phrase it stands for: for the output of
// compressPhrase, exactly the padded phrase. Never fails on malformed input: a
// code not yet in the table gives nothing, and a pair left open at the end is
// dropped, so the output is at most twice the input's length. std::bad_alloc is
// thrown if memory runs out.
std::string uncompressPhrase(std::string_view compressed);

#if defined(PAIRCODE_PLAIN_SCAN)
}  // namespace plain
#endif
}  // namespace paircode
