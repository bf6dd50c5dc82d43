// The reference coder: the format's rules (coder/Format.h) written out step by
// step, one pair or one byte at a time, on PairTable looked up one entry at a
// time (the encoder's lookup counting the entries it examines). It is what
// the fast coder (coder/PairCodec.h) is tested against and measured against;
// it gives the same bytes for every input and refuses the same phrases, and is
// not meant to be fast. It shares the format's constants and the table
// (PairTable) with the fast coder, and none of the coding: the fast coder's
// batches and scan kernels are not used here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "coder/Coder.h"
#include "coder/Format.h"
#include "coder/PairTable.h"

namespace paircode::reference {

// As paircode::compressPhrase.
std::string compressPhrase(std::string_view phrase);

// What the encoder wrote for one pair.
enum class PairWritten {
  kCode,              // the code of the entry that holds the pair (E3)
  kNewEntry,          // its two characters, the pair entered under the next code (E4)
  kLiteralAfterFull,  // its two characters, the table full (P2)
};

// One pair of the padded phrase as the encoder took it.
struct EncodedPair {
  std::size_t offset;  // of its first character, in the padded phrase
  Pair pair;
  PairWritten written;
  // kCode: the code written; kNewEntry: the code the pair got.
  unsigned char code;
  // The entries that the table's lookup examined for it, one at a time from
  // the oldest: all of them when the pair was not there.
  std::size_t comparisons;
};

// Told of each pair in turn, with the table as it stood before the pair
// (the entries of the pairs before it).
using PairWatcher = std::function<void(const EncodedPair&, const PairTable& before)>;

// compressPhrase, telling `watch` of each pair as it goes; the same bytes.
std::string compressPhraseWatched(std::string_view phrase, const PairWatcher& watch);

// As paircode::uncompressPhrase.
std::string uncompressPhrase(std::string_view compressed);

// The decoder between two bytes: its table, and the pair that a literal has
// opened and no byte has closed yet, if one is open. Whether a pair is open is
// kept apart from its character, so that a NUL literal opens a pair like any
// other. A new Decoder is where every decoding starts: an empty table, no pair
// open.
struct Decoder {
  Decoder() { table.reset(); }

  PairTable table;
  bool pairOpen = false;
  unsigned char openFirst = 0;
};

// What one byte did to the decoding.
enum class ByteKind {
  kOpen,     // a literal that opened a pair (D4)
  kClose,    // a literal that closed the open pair (D4)
  kCode,     // a code that stands for a pair (D2, D3)
  kUnknown,  // a code not given out yet, skipped (D2)
};

// The kind's name in lower case ("open", "close", "code", "unknown"), as the
// page and the tests show it.
const char* nameOf(ByteKind kind);

struct DecodedByte {
  ByteKind kind;
  // kClose: the pair closed; kCode: the pair written.
  Pair pair{};
  // kClose: whether the closed pair got a code (none once the table is full),
  // and which.
  bool gotCode = false;
  unsigned char code = 0;
  // kCode: whether a pair was open, whose character the code left without a
  // pair (D3), and that character.
  bool dropped = false;
  unsigned char droppedFirst = 0;
};

// Decodes one byte: appends what it stands for to `out` and moves the
// decoding on. uncompressPhrase is this, byte after byte; it is a function of
// its own so that what each byte did can be shown.
DecodedByte decodeByte(Decoder& decoder, unsigned char b, std::string& out);

// As paircode::uncompressPhraseInto, in the plainest way: what `restored`
// held, and its storage, is given back first, so that a dialogue on this coder
// holds two strings at a time as on the fast one, and the phrase is then
// restored into a string of its own.
void uncompressPhraseInto(std::string_view compressed, std::string& restored);

// The reference coder as a Coder, named "Reference"; it ignores its kernel.
Coder referenceCoder();

}  // namespace paircode::reference
