// The compressed-phrase format, which both coders write and read, and what
// this coder does with the phrases that the format cannot carry.
//
// The format
// ----------
// The compressed phrase holds items back to back, with no header, length,
// terminator or table. The rules, numbered so that the coders can quote them:
//
// E1. A phrase of odd length is padded with one space (0x20); a phrase of even
//     length, the empty one included, is coded as it is.
// E2. The padded phrase is cut into pairs at offsets 0, 2, 4, ...; pairs never
//     overlap.
// E3. A pair that has a code is written as that code: one byte, 0x80 to 0xFF.
// E4. Any other pair is written as a literal pair, its first character and
//     then its second, each 0x00 to 0x7F; while codes remain, it gets the
//     next one, 0x80 for the first literal pair, 0x81 for the second, ...
//
// D1. A byte with its top bit set is a code; with it clear, a literal.
// D2. A code stands for the pair of the literal pair it was given to. A code
//     not given out yet stands for nothing: it is skipped.
// D3. A code that stands for a pair writes that pair and closes the open pair,
//     if there is one; the open pair's character stays in the output but
//     gets no code.
// D4. A literal is written out. If no pair is open, it opens one. Otherwise
//     it closes the open pair, which gets the next code while codes remain,
//     without being looked up: a pair written twice as literals gets two.
// D5. A pair still open at the end is dropped; its character stays in the
//     output.
//
// The decoder so gives the codes out again by the same rule as the encoder,
// and the table is never sent. For what the encoder writes, D4 gives every
// literal pair the code that E4 gave it, and the output is the padded phrase.
//
// Encoding, worked through. "abcab" is padded to "abcab " (E1) and cut into
// ab ca b_ (E2; _ is the pad space), all three new:
//
//   61 62     literal pair a b    ab gets code 0x80
//   63 61     literal pair c a    ca gets code 0x81
//   62 20     literal pair b _    b_ gets code 0x82
//
// "abababab" is the pairs ab ab ab ab:
//
//   61 62     literal pair a b    ab gets code 0x80
//   80 80 80  code: ab, three times
//
// Decoding, worked through, on byte strings that the encoder never makes:
//
//   80                  -> ""        80: not given out yet, skipped (D2)
//   61 80 62            -> "ab"      61: opens (a.  80: skipped, (a stays open.
//                                    62: closes (a, b), which gets 0x80 (D4)
//   61 62 63 80 64 80   -> "abcabdab"
//                                    61 62: (a, b) gets 0x80.  63: opens (c.
//                                    80: ab, and closes (c without a code (D3).
//                                    64: opens (d.  80: ab, closes (d (D3)
//   61 62 61 62 81      -> "ababab"  61 62: (a, b) gets 0x80.  61 62: (a, b)
//                                    again, gets 0x81 (D4).  81: ab
//   61 62 63            -> "abc"     61 62: (a, b).  63: opens (c, dropped at
//                                    the end (D5)
//
// This coder's policy
// -------------------
// Two things the format leaves open, which this coder decides:
//
// P1. A byte of 0x80 or above in a phrase cannot be written as a literal: the
//     decoder would take it for a code (D1). Such a phrase is refused whole
//     (UncodableByte, for its first such byte), not coded into something that
//     restores differently.
// P2. The codes run out after 128 literal pairs, 0x80 to 0xFF. The table then
//     stops growing: a pair first seen after that is written as a literal
//     pair wherever it occurs, and the decoder, by the same rule, gives no
//     code to a literal pair after the 128th.
#pragma once

#include <cstddef>
#include <stdexcept>

namespace paircode {

// The character that pads a phrase of odd length, so that it splits into
// pairs (E1).
inline constexpr char kPadCharacter = ' ';

// A byte with this bit set is a code; with it clear, a literal character (D1).
inline constexpr unsigned char kCodeBit = 0x80;

// The first code, given to the first literal pair (E4): the smallest byte with
// the code bit set.
inline constexpr int kFirstCode = kCodeBit;

// How many codes there are, 0x80 to 0xFF: one for each byte with the code bit
// set, so the first 128 literal pairs get one each (P2).
inline constexpr int kCodeCount = 0x100 - kFirstCode;

// The code that the n-th literal pair gets, n counted from 0 and below
// kCodeCount: 0x80 + n (E4, D4). The encoder's table, the decoder's and the
// page's view of the items all give codes by it.
constexpr unsigned char newPairCode(std::size_t n) {
  return static_cast<unsigned char>(kFirstCode + n);
}

// Whether `byte` is a code (D1). A phrase holding such a byte is refused (P1).
constexpr bool isCode(unsigned char byte) {
  return (byte & kCodeBit) != 0;
}

// Thrown for a phrase holding a byte that the format cannot carry (P1). what()
// says which byte, where and why, in the words of messages::cannotCodeByte
// (coder/Messages.h).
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

}  // namespace paircode
