// The coder as the page reaches it from JavaScript: a C interface that
// web/coder-api.js wraps into sessions.
//
// An encoding compresses a phrase with the fast coder and restores it with
// the fast decoder, as the console does, and then tells what it did from the
// bytes themselves: item k of the compressed phrase stands for pair k, and an
// item is one code byte or a literal pair, told apart by its first byte
// (isCode). The table is never built a second time to find out. A decoding
// restores any byte string with the fast decoder, and says what each byte did
// by the reference decoder's own step (reference::decodeByte).
//
// Both keep an index every kIndexStride pairs or bytes, made in one pass, so
// that a window of steps anywhere in a phrase of hundreds of MiB costs at most
// kIndexStride steps more than the window itself.
//
// Sessions take the buffer that JavaScript filled (malloc'd, given over with
// the call) and free it with themselves. Every function that can fail gives
// back null and leaves what went wrong for paircode_error_*.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "coder/Format.h"
#include "coder/KernelList.h"
#include "coder/PairCodec.h"
#include "coder/PairTable.h"
#include "coder/ReferenceCoder.h"

namespace paircode::web {
namespace {

// Pairs or bytes between two entries of a session's index: a window's cost
// beyond its own steps, against an index of 8 bytes per stride.
constexpr std::size_t kIndexStride = 4096;

enum ErrorKind : int { kNoError = 0, kRefused = 1, kOutOfMemory = 2 };

// What went wrong, in storage of its own, so that telling that memory ran out
// allocates nothing.
struct LastError {
  ErrorKind kind = kNoError;
  std::size_t position = 0;
  unsigned value = 0;
  char message[128] = "";
};

LastError lastError;

void setError(ErrorKind kind, const char* message, std::size_t position = 0, unsigned value = 0) {
  lastError.kind = kind;
  lastError.position = position;
  lastError.value = value;
  std::snprintf(lastError.message, sizeof lastError.message, "%s", message);
}

void clearError() {
  setError(kNoError, "");
}

std::string_view textOf(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// Where the steps from pair (or byte) stride * i on start.
struct EncodingMark {
  std::uint32_t at;        // offset of the pair's item in the compressed bytes
  std::uint32_t literals;  // literal pairs before it
};

// Four bytes as one word, the first in the lowest bits.
std::uint32_t word(unsigned b0, unsigned b1, unsigned b2 = 0, unsigned b3 = 0) {
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

struct TableEntry {
  unsigned char code;
  unsigned char first;
  unsigned char second;
  std::uint32_t firstPair;
  std::uint32_t uses;
};

}  // namespace

struct Encoding {
  unsigned char* padded = nullptr;  // the phrase, padded in place
  std::size_t phraseSize = 0;
  std::size_t paddedSize = 0;
  std::string compressed;
  std::string restored;
  std::vector<EncodingMark> index;
  std::vector<TableEntry> table;
  std::size_t literalPairs = 0;

  ~Encoding() { std::free(padded); }
};

struct DecodingMark {
  std::uint32_t out;  // where the byte's characters start in the output
  std::uint8_t tableSize;
  bool pairOpen;
  unsigned char openFirst;
};

struct DecoderEntry {
  unsigned char code;
  unsigned char first;
  unsigned char second;
  std::uint32_t at;  // offset of the literal that closed the pair
};

struct Decoding {
  unsigned char* input = nullptr;
  std::size_t inputSize = 0;
  std::string restored;
  std::vector<DecodingMark> index;
  std::vector<DecoderEntry> table;
  bool endsOpen = false;
  unsigned char endsOpenFirst = 0;

  ~Decoding() { std::free(input); }
};

namespace {

// One pass over the items: the index, and the table as the encoder grew it
// (E4: the n-th literal pair gets code 0x80 + n while codes remain; a code
// item is a later use of the entry it names).
void readItems(Encoding& e) {
  const auto* items = reinterpret_cast<const unsigned char*>(e.compressed.data());
  const std::size_t pairCount = e.paddedSize / 2;
  std::uint32_t uses[kCodeCount] = {};
  std::size_t at = 0;
  e.index.reserve(pairCount / kIndexStride + 1);
  for (std::size_t k = 0; k < pairCount; ++k) {
    if (k % kIndexStride == 0) {
      e.index.push_back(
          {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(e.literalPairs)});
    }
    if (isCode(items[at])) {
      ++uses[items[at] - kFirstCode];
      at += 1;
      continue;
    }
    if (e.literalPairs < static_cast<std::size_t>(kCodeCount)) {
      e.table.push_back({static_cast<unsigned char>(kFirstCode + e.literalPairs), items[at],
                         items[at + 1], static_cast<std::uint32_t>(k), 0});
    }
    ++e.literalPairs;
    at += 2;
  }
  for (TableEntry& entry : e.table) {
    entry.uses = uses[entry.code - kFirstCode];
  }
}

// The decoder's table as it grows over `bytes`, up to where it is full. Only a
// literal adds an entry (D4), so nothing after the last literal can: a phrase
// whose table never fills is stepped through only as far as its last new
// pair, and not over the codes that follow.
template <typename OnEntry>
void decoderTable(const unsigned char* bytes, std::size_t size, OnEntry onEntry) {
  while (size > 0 && isCode(bytes[size - 1])) {
    --size;
  }
  reference::Decoder decoder;
  std::string out;
  for (std::size_t i = 0; i < size && !decoder.table.full(); ++i) {
    out.clear();
    const reference::DecodedByte step = reference::decodeByte(decoder, bytes[i], out);
    if (step.kind == reference::ByteKind::kClose && step.gotCode) {
      onEntry(DecoderEntry{step.code, step.pair.first, step.pair.second,
                           static_cast<std::uint32_t>(i)});
    }
  }
}

// The whole input through the reference decoder's steps: the index and the
// table, and what is open at the end.
void readBytes(Decoding& d) {
  reference::Decoder decoder;
  std::string out;
  std::size_t written = 0;
  d.index.reserve(d.inputSize / kIndexStride + 1);
  for (std::size_t i = 0; i < d.inputSize; ++i) {
    if (i % kIndexStride == 0) {
      d.index.push_back({static_cast<std::uint32_t>(written),
                         static_cast<std::uint8_t>(decoder.table.size()), decoder.pairOpen,
                         decoder.openFirst});
    }
    out.clear();
    const reference::DecodedByte step = reference::decodeByte(decoder, d.input[i], out);
    written += out.size();
    if (step.kind == reference::ByteKind::kClose && step.gotCode) {
      d.table.push_back(
          {step.code, step.pair.first, step.pair.second, static_cast<std::uint32_t>(i)});
    }
  }
  d.endsOpen = decoder.pairOpen;
  d.endsOpenFirst = decoder.openFirst;
}

// One entry of a decoder's table as two words at `out`; gives back the end.
std::uint32_t* putDecoderEntry(const DecoderEntry& entry, std::uint32_t* out) {
  *out++ = word(entry.code, entry.first, entry.second);
  *out++ = entry.at;
  return out;
}

// Where a window of `count` steps from `from` ends in `total` (from < total),
// `count` as large as it likes.
std::size_t windowEnd(std::size_t from, std::size_t count, std::size_t total) {
  return count < total - from ? from + count : total;
}

}  // namespace
}  // namespace paircode::web

using paircode::web::Decoding;
using paircode::web::Encoding;
using namespace paircode::web;

extern "C" {

// The kernel that the fast coder runs here: "simd128", "scalar".
const char* paircode_kernel() {
  return paircode::chosenKernel().name;
}

// Pairs or bytes between two entries of a session's index, for tests that put
// windows of steps across its edges.
std::size_t paircode_index_stride() {
  return kIndexStride;
}

// What the last call that gave back null met: 1 a refused phrase, 2 memory
// running out. The message is the console's, after its "paircode: ".
int paircode_error_kind() {
  return lastError.kind;
}
const char* paircode_error_message() {
  return lastError.message;
}
// For a refusal: the byte's position in the phrase, counted from 1, and its
// value.
std::size_t paircode_error_position() {
  return lastError.position;
}
unsigned paircode_error_value() {
  return lastError.value;
}

// Compresses the `size` bytes at `phrase`, a buffer of malloc'd memory with
// room for one byte more (the pad), which the encoding takes over, and
// restores them. Gives back the encoding, or null (the buffer then freed).
Encoding* paircode_encode(unsigned char* phrase, std::size_t size) {
  clearError();
  Encoding* e = nullptr;
  // The console's words (console/Dialogue.cpp).
  const char* while_ = "out of memory while compressing the phrase";
  try {
    e = new Encoding;
    e->padded = phrase;
    phrase = nullptr;
    e->phraseSize = size;
    e->compressed = paircode::compressPhrase(textOf(e->padded, size));
    // E1. "A phrase of odd length is padded with one space (0x20)"
    e->paddedSize = size + size % 2;
    if (size % 2 != 0) {
      e->padded[size] = paircode::kPadCharacter;
    }
    while_ = "out of memory while restoring the phrase";
    e->restored = paircode::uncompressPhrase(e->compressed);
    while_ = "out of memory while compressing the phrase";
    readItems(*e);
    return e;
  } catch (const paircode::UncodableByte& refused) {
    setError(kRefused, refused.what(), refused.position(), refused.value());
  } catch (const std::bad_alloc&) {
    setError(kOutOfMemory, while_);
  }
  std::free(phrase);
  delete e;
  return nullptr;
}

std::size_t paircode_encoding_phrase_size(const Encoding* e) {
  return e->phraseSize;
}
std::size_t paircode_encoding_padded_size(const Encoding* e) {
  return e->paddedSize;
}
const char* paircode_encoding_compressed(const Encoding* e) {
  return e->compressed.data();
}
std::size_t paircode_encoding_compressed_size(const Encoding* e) {
  return e->compressed.size();
}
const char* paircode_encoding_restored(const Encoding* e) {
  return e->restored.data();
}
std::size_t paircode_encoding_restored_size(const Encoding* e) {
  return e->restored.size();
}

// The steps of pairs `from` to `from + count` (fewer at the end), two words
// each at `out`: first | second << 8 | kind << 16 | code << 24 (kind 0 a new
// pair, 1 a new pair after the table filled, 2 a repeat; code 0 for kind 1),
// then the offset of its item. Gives back how many.
std::size_t paircode_encoding_steps(const Encoding* e, std::size_t from, std::size_t count,
                                    std::uint32_t* out) {
  const std::size_t pairCount = e->paddedSize / 2;
  if (from >= pairCount) {
    return 0;
  }
  const std::size_t end = windowEnd(from, count, pairCount);
  const auto* items = reinterpret_cast<const unsigned char*>(e->compressed.data());
  const EncodingMark& mark = e->index[from / kIndexStride];
  std::size_t at = mark.at;
  std::size_t literals = mark.literals;
  for (std::size_t k = from / kIndexStride * kIndexStride; k < end; ++k) {
    unsigned kind;
    unsigned code;
    const std::size_t itemAt = at;
    if (paircode::isCode(items[at])) {
      kind = 2;
      code = items[at];
      at += 1;
    } else {
      kind = literals < static_cast<std::size_t>(paircode::kCodeCount) ? 0 : 1;
      code = kind == 0 ? paircode::kFirstCode + static_cast<unsigned>(literals) : 0;
      ++literals;
      at += 2;
    }
    if (k >= from) {
      *out++ = word(e->padded[2 * k], e->padded[2 * k + 1], kind, code);
      *out++ = static_cast<std::uint32_t>(itemAt);
    }
  }
  return end - from;
}

// The encoder's table, four words an entry at `out` (room for kCodeCount):
// code | first << 8 | second << 16, the pair that got it, its uses, 0. Gives
// back how many entries.
std::size_t paircode_encoding_table(const Encoding* e, std::uint32_t* out) {
  for (const auto& entry : e->table) {
    *out++ = word(entry.code, entry.first, entry.second);
    *out++ = entry.firstPair;
    *out++ = entry.uses;
    *out++ = 0;
  }
  return e->table.size();
}
// Literal pairs written after the last code was given out.
std::size_t paircode_encoding_literal_after_full(const Encoding* e) {
  const std::size_t codes = paircode::kCodeCount;
  return e->literalPairs > codes ? e->literalPairs - codes : 0;
}

// The table that the decoder rebuilds from the compressed bytes, two words an
// entry (room for kCodeCount): code | first << 8 | second << 16, the offset
// of the literal that closed the pair. Gives back how many.
std::size_t paircode_encoding_decoder_table(const Encoding* e, std::uint32_t* out) {
  std::size_t count = 0;
  decoderTable(reinterpret_cast<const unsigned char*>(e->compressed.data()), e->compressed.size(),
               [&](const DecoderEntry& entry) {
                 out = putDecoderEntry(entry, out);
                 ++count;
               });
  return count;
}

void paircode_encoding_free(Encoding* e) {
  delete e;
}

// Restores the `size` bytes at `bytes`, malloc'd memory that the decoding
// takes over. Gives back the decoding, or null (the buffer then freed) if
// memory ran out.
Decoding* paircode_decode(unsigned char* bytes, std::size_t size) {
  clearError();
  Decoding* d = nullptr;
  try {
    d = new Decoding;
    d->input = bytes;
    bytes = nullptr;
    d->inputSize = size;
    d->restored = paircode::uncompressPhrase(textOf(d->input, size));
    readBytes(*d);
    return d;
  } catch (const std::bad_alloc&) {
    setError(kOutOfMemory, "out of memory while restoring the phrase");
  }
  std::free(bytes);
  delete d;
  return nullptr;
}

std::size_t paircode_decoding_input_size(const Decoding* d) {
  return d->inputSize;
}
const char* paircode_decoding_restored(const Decoding* d) {
  return d->restored.data();
}
std::size_t paircode_decoding_restored_size(const Decoding* d) {
  return d->restored.size();
}
// The open pair's character at the end, or -1 if none is open.
int paircode_decoding_ends_open(const Decoding* d) {
  return d->endsOpen ? d->endsOpenFirst : -1;
}
std::size_t paircode_decoding_table(const Decoding* d, std::uint32_t* out) {
  for (const DecoderEntry& entry : d->table) {
    out = putDecoderEntry(entry, out);
  }
  return d->table.size();
}

// The steps of bytes `from` to `from + count` (fewer at the end), four words
// each at `out`:
//   byte | kind << 8 | flags << 16, kind 0 open, 1 close, 2 code, 3 unknown,
//     flags 1 a pair, 2 a code given, 4 a character dropped, 8 a pair open
//     after the byte;
//   first | second << 8 | code << 16 | dropped << 24;
//   the open pair's character after the byte;
//   where the byte's characters start in the output.
// Gives back how many. Returns 0 with the error set if memory ran out.
std::size_t paircode_decoding_steps(const Decoding* d, std::size_t from, std::size_t count,
                                    std::uint32_t* out) {
  using paircode::reference::ByteKind;
  if (from >= d->inputSize) {
    return 0;
  }
  const std::size_t end = windowEnd(from, count, d->inputSize);
  clearError();
  try {
    const DecodingMark& mark = d->index[from / kIndexStride];
    paircode::reference::Decoder decoder;
    for (std::size_t n = 0; n < mark.tableSize; ++n) {
      decoder.table.add(d->table[n].first, d->table[n].second);
    }
    decoder.pairOpen = mark.pairOpen;
    decoder.openFirst = mark.openFirst;
    std::size_t written = mark.out;
    std::string chars;
    for (std::size_t i = from / kIndexStride * kIndexStride; i < end; ++i) {
      chars.clear();
      const unsigned char byte = d->input[i];
      const paircode::reference::DecodedByte step =
          paircode::reference::decodeByte(decoder, byte, chars);
      if (i >= from) {
        const bool hasPair = step.kind == ByteKind::kClose || step.kind == ByteKind::kCode;
        const unsigned flags = (hasPair ? 1u : 0u) | (step.gotCode ? 2u : 0u) |
                               (step.dropped ? 4u : 0u) | (decoder.pairOpen ? 8u : 0u);
        *out++ = word(byte, static_cast<unsigned>(step.kind), flags);
        *out++ = word(step.pair.first, step.pair.second, step.gotCode ? step.code : 0u,
                      step.droppedFirst);
        *out++ = decoder.openFirst;
        *out++ = static_cast<std::uint32_t>(written);
      }
      written += chars.size();
    }
    return end - from;
  } catch (const std::bad_alloc&) {
    setError(kOutOfMemory, "out of memory while restoring the phrase");
    return 0;
  }
}

void paircode_decoding_free(Decoding* d) {
  delete d;
}

}  // extern "C"
