// The fast coder. It follows the same rules as the reference coder
// (ReferenceCoder.cpp), in batches: the pairs or codes of a stretch of input are
// looked up in the table with one call of the kernel, and the items are
// then written without a branch on what each lookup found.
#include "coder/PairCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "coder/Kernel.h"
#include "coder/KernelList.h"
#include "coder/PairCodecParts.h"
#include "coder/PairCodecWith.h"
#include "coder/PairTable.h"

namespace paircode {
namespace {

using detail::Decoding;
using detail::kLookupBatch;
using detail::Output;

const unsigned char* bytesOf(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The first byte of `bytes` that the format cannot carry, refused, for
// requireCodable: the search for which byte it was is kept out of line.
[[noreturn]] void refuse(const unsigned char* bytes, std::size_t offset) {
  std::size_t i = 0;
  while (!isCode(bytes[i])) {
    ++i;
  }
  throw UncodableByte(offset + i + 1, bytes[i]);
}

// Room for `most` more bytes of `output`, and `slack` bytes past them that a
// kernel may write and then write over, so that no write of a batch ever
// reallocates; finish() keeps what was written. The room lies in the string
// where it holds that many bytes (or can, in its capacity; zero-filling the
// part it lacks costs less than the per-byte checks of push_back, and it lies
// in the cache that the batch writes to). Where only the slack is missing,
// which is so for the last batches in a string of the output's exact length,
// the batch is written into a buffer of its own and copied; where the room
// itself is missing, the string grows to twice its capacity, so that a string
// much too small costs few reallocations.
class Room {
 public:
  // Bytes of the buffer for a batch that the string cannot hold with its slack.
  static constexpr std::size_t kBufferBytes = 2 * kLookupBatch + kExpandSlack;

  Room(Output& output, std::size_t most, std::size_t slack = 0) : output_(output), most_(most) {
    std::string& text = output_.text;
    const std::size_t need = output_.filled + most_ + slack;
    if (text.size() < need) {
      if (text.capacity() < output_.filled + most_) {
        if (need > text.max_size()) {
          throw std::bad_alloc();  // more than a string can hold (32-bit): memory has run out
        }
        text.resize(output_.filled);  // nothing past it is worth copying
        text.reserve(std::max(need, std::min(2 * text.capacity(), text.max_size())));
      }
      if (text.capacity() >= need) {
        text.resize(need);
      } else if (most_ + slack <= kBufferBytes) {
        buffered_ = true;
      } else {
        std::abort();  // a batch larger than any the coder makes
      }
    }
    begin_ = buffered_ ? buffer_ : reinterpret_cast<unsigned char*>(&text[output_.filled]);
  }
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  unsigned char* begin() const { return begin_; }

  // Keeps the bytes from begin() up to `end`. A loop that wrote past its room
  // would have written over memory that is not the string's, and that is
  // checked here once per batch, in every build: it costs nothing next to the
  // batch, and a fault in how much room a loop needs shows at once.
  void finish(const unsigned char* end) {
    if (end < begin_ || end > begin_ + most_) {
      std::abort();
    }
    const auto written = static_cast<std::size_t>(end - begin_);
    if (buffered_) {
      std::string& text = output_.text;
      text.resize(std::max(text.size(), output_.filled + written));
      std::memcpy(&text[output_.filled], begin_, written);
    }
    output_.filled += written;
  }

 private:
  Output& output_;
  std::size_t most_;
  bool buffered_ = false;
  unsigned char* begin_;
  unsigned char buffer_[kBufferBytes];
};

// Decoding: sets indexes[k] to the index of the entry for the k-th code among
// `length` bytes from `bytes` on, at most kLookupBatch (kCodeCount where none), and
// gives back how many codes there are.
std::size_t lookUpCodes(const PairTable& table, const Kernel& kernel, const unsigned char* bytes,
                        std::size_t length, unsigned char* indexes) {
  unsigned char codes[kLookupBatch + kGatherSlack];
  const std::size_t codeCount = kernel.gatherCodes(bytes, length, codes);
  kernel.indexesOfCodes(table.columns(), codes, codeCount, indexes);
  return codeCount;
}

}  // namespace

namespace detail {

// The test is an OR of all the bytes, which the compiler does many bytes at a
// time.
void requireCodable(const unsigned char* bytes, std::size_t length, std::size_t offset) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < length; ++i) {
    any = static_cast<unsigned char>(any | bytes[i]);
  }
  if (isCode(any)) {
    refuse(bytes, offset);
  }
}

void putPairs(Output& out, PairTable& table, const Kernel& kernel, const unsigned char* pairs,
              std::size_t count) {
  unsigned char codes[kLookupBatch];
  kernel.codesOfPairs(table.columns(), pairs, count, codes);

  Room room(out, 2 * count);
  unsigned char* write = room.begin();
  if (table.full()) {
    // A full table no longer changes, so the answers are final.
    write += kernel.writeItems(pairs, codes, count, write);
  } else {
    // The lookups were made against the table as it stood before the batch.
    // A code found stays right, since entries never change; a pair not found
    // may have been entered by an earlier pair of the batch, so it is looked
    // for again, once the table has grown.
    const int sizeBefore = table.size();
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char first = pairs[2 * i];
      const unsigned char second = pairs[2 * i + 1];
      unsigned char code = codes[i];
      if (code == 0 && table.size() != sizeBefore) {
        code = table.findCode(first, second).value_or(0);
      }
      if (code != 0) {
        *write++ = code;
        continue;
      }
      table.add(first, second);  // a full table stays as it is
      *write++ = first;
      *write++ = second;
    }
  }
  room.finish(write);
}

// Decoding, while the table still grows: the rules byte by byte, with the
// codes of up to kLookupBatch bytes from `bytes` on looked up in one call.
// Gives back how many bytes it decoded: `length`, or fewer if the table
// filled up.
std::size_t putWhileTableGrows(Decoding& decoding, const unsigned char* bytes, std::size_t length) {
  PairTable& table = decoding.table;
  unsigned char indexes[kLookupBatch];
  const std::size_t codeCount = lookUpCodes(table, decoding.kernel, bytes, length, indexes);
  const TableColumns columns = table.columns();
  const int sizeBefore = table.size();

  // A literal is one byte of output, a code at most two.
  Room room(decoding.out, length + codeCount);
  unsigned char* write = room.begin();
  std::optional<unsigned char> openFirst = decoding.openFirst;
  std::size_t nextCode = 0;
  std::size_t i = 0;
  for (; i < length && !table.full(); ++i) {
    const unsigned char byte = bytes[i];
    if (isCode(byte)) {
      // A code not found before the batch may have been given out since.
      const unsigned index = indexes[nextCode++];
      std::optional<Pair> pair;
      if (index < kCodeCount) {
        pair = Pair{columns.first[index], columns.second[index]};
      } else if (table.size() != sizeBefore) {
        pair = table.findPair(byte);
      }
      if (pair) {
        *write++ = pair->first;
        *write++ = pair->second;
        openFirst.reset();
        if (decoding.notes != nullptr) {
          ++decoding.notes->uses[byte - kFirstCode];  // the n-th entry's code is kFirstCode + n
        }
      }
      continue;
    }
    *write++ = byte;
    if (!openFirst) {
      openFirst = byte;
    } else {
      table.add(*openFirst, byte);
      openFirst.reset();
      if (decoding.notes != nullptr) {
        decoding.notes->enteredAt[table.size() - 1] = decoding.at + i;
      }
    }
  }
  room.finish(write);
  decoding.openFirst = openFirst;
  return i;
}

// Decoding once the table is full: it no longer changes, so literals no longer
// pair up; each is itself, and each code is its pair (a full table has every
// code). Decodes `length` bytes from `bytes` on, at most kLookupBatch: the
// codes are gathered, looked up all at once, and then put with the literals.
void putWithFullTable(Decoding& decoding, const unsigned char* bytes, std::size_t length) {
  const Kernel& kernel = decoding.kernel;
  unsigned char indexes[kLookupBatch];
  const std::size_t codeCount = lookUpCodes(decoding.table, kernel, bytes, length, indexes);
  if (decoding.notes != nullptr) {
    std::uint32_t* uses = decoding.notes->uses;
    for (std::size_t k = 0; k < codeCount; ++k) {
      ++uses[indexes[k]];  // a full table has every code
    }
  }
  unsigned char pairs[2 * kLookupBatch];
  kernel.pairsAt(decoding.table.columns(), indexes, codeCount, pairs);
  Room room(decoding.out, length + codeCount, kExpandSlack);
  room.finish(room.begin() + kernel.expandItems(bytes, length, pairs, room.begin()));
}

}  // namespace detail

std::string compressPhrase(std::string_view phrase) {
  return detail::compressPhraseWith(chosenKernel(), phrase);
}

void uncompressPhraseInto(std::string_view compressed, std::string& restored) {
  detail::uncompressPhraseWith(chosenKernel(), compressed, restored);
}

Coder fastCoder() {
  return Coder("Fast", chosenKernel(), detail::compressPhraseWith, detail::uncompressPhraseWith);
}

std::string uncompressPhrase(std::string_view compressed) {
  std::string restored;
  // Never more than two bytes for one, and room for what the last batch may
  // write past its items: reserved, not written, so it costs address space
  // and no memory.
  restored.reserve(2 * compressed.size() + kExpandSlack);
  uncompressPhraseInto(compressed, restored);
  return restored;
}

namespace detail {

std::string compressPhraseWith(const Kernel& kernel, std::string_view phrase) {
  PairTable table;
  table.reset();
  std::string text;
  // Never more than the padded phrase: no item is longer than its pair.
  text.reserve(phrase.size() + phrase.size() % 2);
  Output out{text};

  // The pairs at offsets 0, 2, 4, ... that lie wholly in the phrase.
  const unsigned char* bytes = bytesOf(phrase);
  const std::size_t wholePairs = phrase.size() / 2;
  for (std::size_t pair = 0; pair < wholePairs; pair += kLookupBatch) {
    const std::size_t count = std::min(kLookupBatch, wholePairs - pair);
    requireCodable(bytes + 2 * pair, 2 * count, 2 * pair);
    putPairs(out, table, kernel, bytes + 2 * pair, count);
  }

  // A phrase of odd length ends in a pair of its last character and the pad.
  if (phrase.size() % 2 != 0) {
    const unsigned char last[2] = {bytes[phrase.size() - 1],
                                   static_cast<unsigned char>(kPadCharacter)};
    requireCodable(last, 1, phrase.size() - 1);
    putPairs(out, table, kernel, last, 1);
  }
  out.done();
  return text;
}

void uncompressPhraseWith(const Kernel& kernel, std::string_view compressed,
                          std::string& restored) {
  PairTable table;
  table.reset();
  Output out{restored};
  Decoding decoding{out, table, kernel, std::nullopt};

  const unsigned char* bytes = bytesOf(compressed);
  std::size_t at = 0;
  while (at < compressed.size() && !table.full()) {
    at += putWhileTableGrows(decoding, bytes + at, std::min(kLookupBatch, compressed.size() - at));
  }
  // A pair still open once the table is full no longer matters, nor at the
  // end: its character is already in the output.
  while (at < compressed.size()) {
    const std::size_t length = std::min(kLookupBatch, compressed.size() - at);
    putWithFullTable(decoding, bytes + at, length);
    at += length;
  }
  out.done();
}

Coder fastCoderOn(const Kernel& kernel) {
  return Coder(std::string("Fast_") + kernel.name, kernel, compressPhraseWith,
               uncompressPhraseWith);
}

}  // namespace detail
}  // namespace paircode
