// The fast coder's batches, for the coders built from them: the plain one
// (coder/PairCodec.cpp) and the one that notes what it did on the way
// (coder/NotedCodec.h). Nothing else calls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "coder/Format.h"
#include "coder/Kernel.h"
#include "coder/PairTable.h"

namespace paircode::detail {

// Where a coder writes its output: over `text` from its start, the first
// `filled` bytes kept. Bytes past `filled` are of no meaning and are written
// over: `text` may be a string that already holds something (the decoder's
// output in the storage of the phrase it was given), and writing over bytes it
// holds costs nothing more, where making the string longer zero-fills the
// new part first. done() cuts `text` to what was written.
struct Output {
  std::string& text;
  std::size_t filled = 0;

  void done() { text.resize(filled); }
};

// Refuses a stretch of the phrase that holds a byte the format cannot carry,
// naming the first such byte; `offset` is where the stretch lies in the
// phrase. The stretches are checked in order before they are coded, so the
// first one refused holds the first such byte of the phrase.
void requireCodable(const unsigned char* bytes, std::size_t length, std::size_t offset);

// Encoding: appends the items of `count` pairs (2 * count bytes at `pairs`),
// at most kLookupBatch, and enters the new ones in the table.
void putPairs(Output& out, PairTable& table, const Kernel& kernel, const unsigned char* pairs,
              std::size_t count);

// What a decoding notes as it goes, where it is asked to: for each entry of
// its table, the offset of the literal that closed its pair, and how many
// codes stood for it.
struct DecoderNotes {
  std::size_t enteredAt[kCodeCount] = {};
  std::uint32_t uses[kCodeCount] = {};
};

// A decoding under way: what it has written, its table, and the pair that a
// literal has opened and no byte has closed yet, if one is open. With
// `notes`, the batches note into them, and `at` is where the next batch lies
// in the input.
struct Decoding {
  Output& out;
  PairTable& table;
  const Kernel& kernel;
  std::optional<unsigned char> openFirst;  // the open pair's character
  DecoderNotes* notes = nullptr;
  std::size_t at = 0;
};

// Decoding, while the table still grows: the rules byte by byte, with the
// codes of up to kLookupBatch bytes from `bytes` on looked up in one call.
// Gives back how many bytes it decoded: `length`, or fewer if the table
// filled up.
std::size_t putWhileTableGrows(Decoding& decoding, const unsigned char* bytes, std::size_t length);

// Decoding once the table is full: it no longer changes, so literals no longer
// pair up; each is itself, and each code is its pair (a full table has every
// code). Decodes `length` bytes from `bytes` on, at most kLookupBatch.
void putWithFullTable(Decoding& decoding, const unsigned char* bytes, std::size_t length);

}  // namespace paircode::detail
