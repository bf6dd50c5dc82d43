// The fast coder for a caller that shows the coding (the page): the same
// bytes as compressPhrase, written over the phrase in its own storage, with
// what the coder met on the way noted as it went and the fast decoder run
// alongside, a batch behind, to check that the bytes restore the phrase. So
// one pass over the phrase does it all: no second pass over the phrase or its
// compressed bytes, no memory for them beside the phrase, and no copy of the
// restored phrase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "coder/Format.h"
#include "coder/Kernel.h"
#include "coder/PairCodecParts.h"
#include "coder/PairTable.h"

namespace paircode {

// What the coder noted.
struct CompressionNotes {
  // marks[i]: where the item of pair i * stride starts in the compressed
  // bytes, for every such pair of the padded phrase. The literal pairs before
  // it are marks[i] - i * stride, since a pair's item is one byte for a code
  // and two for a literal.
  std::vector<std::size_t> marks;
  // The table's entries in the order they got their codes (entry n has code
  // kFirstCode + n), each with the pair that first held it.
  struct Entry {
    Pair pair;
    std::size_t firstPair;
  };
  std::vector<Entry> entries;
};

// What the decoder restored and how it compared.
struct RestoreComparison {
  std::size_t restoredSize = 0;  // the bytes the decoder restored
  bool matches = false;          // whether they are the expected bytes, all of them
  // The decoder's table in the order it gave its codes, each entry with the
  // offset in the compressed bytes of the literal that closed its pair, and
  // the codes that stood for it.
  struct Entry {
    Pair pair;
    std::size_t enteredAt;
    std::uint32_t uses;
  };
  std::vector<Entry> entries;
};

// The fast decoder, fed compressed bytes a stretch at a time in order,
// restoring each stretch in a batch's room of its own and comparing it with
// the next bytes of `expected`, which must outlive it. Its batches are the
// plain decoder's (uncompressPhraseWith) for the bytes of each stretch.
class RestoreCheck {
 public:
  RestoreCheck(const Kernel& kernel, std::string_view expected);
  RestoreCheck(const RestoreCheck&) = delete;
  RestoreCheck& operator=(const RestoreCheck&) = delete;

  void feed(std::string_view compressed);
  // What it found; the check is then over.
  RestoreComparison finish();

 private:
  void compare();

  std::string_view expected_;
  PairTable table_;
  std::string batch_;
  detail::Output out_;
  detail::DecoderNotes notes_;
  detail::Decoding decoding_;
  std::size_t at_ = 0;
  std::size_t restored_ = 0;
  bool matches_ = true;
};

// Compresses the `size` bytes at `phrase` over themselves: the compressed
// bytes, as compressPhrase gives them, are then the first bytes of `phrase`,
// and their count is given back. `phrase` has room for one byte more (the
// pad). Notes a mark every `stride` pairs (stride > 0) and the table into
// `notes`, and what the decoder restored from the compressed bytes, compared
// with the padded phrase, into `restored`. Refuses a phrase as compressPhrase
// does (what `phrase` holds is then of no meaning); std::bad_alloc is thrown if
// memory runs out.
std::size_t compressPhraseInPlace(unsigned char* phrase, std::size_t size, std::size_t stride,
                                  CompressionNotes& notes, RestoreComparison& restored);

// What uncompressPhraseNoted noted: the decoder as it stood before every
// stride-th byte and at the end, and its table.
struct DecodingNotes {
  // The decoder's state between two bytes, as the reference decoder keeps it
  // (reference::Decoder): its output's size, its table's, and whether a pair
  // is open, and with which character.
  struct State {
    std::size_t out;
    int tableSize;
    bool pairOpen;
    unsigned char openFirst;  // of no meaning where no pair is open
  };
  std::vector<State> marks;  // marks[i]: before byte i * stride
  State end{};
  std::vector<RestoreComparison::Entry> entries;
};

// As uncompressPhrase (the same bytes), noting the decoder's state every
// `stride` bytes (stride > 0) and its table. Once the table is full the fast
// decoder no longer needs to know whether a pair is open; where a mark asks,
// it is read back from the bytes before the mark, as far back as the last
// code or the mark before.
std::string uncompressPhraseNoted(std::string_view compressed, std::size_t stride,
                                  DecodingNotes& notes);

// Restores `compressed` as uncompressPhrase does, keeping only a batch of it
// at a time, and compares it with `expected`.
RestoreComparison restoreAndCompare(std::string_view compressed, std::string_view expected);

namespace detail {

// The same on `kernel`, which the processor must run.
std::size_t compressPhraseInPlaceWith(const Kernel& kernel, unsigned char* phrase, std::size_t size,
                                      std::size_t stride, CompressionNotes& notes,
                                      RestoreComparison& restored);
RestoreComparison restoreAndCompareWith(const Kernel& kernel, std::string_view compressed,
                                        std::string_view expected);
std::string uncompressPhraseNotedWith(const Kernel& kernel, std::string_view compressed,
                                      std::size_t stride, DecodingNotes& notes);

}  // namespace detail
}  // namespace paircode
