// The coder as the page reaches it from JavaScript: the C interface that
// web/coder-api.js wraps into sessions. The sessions themselves are
// web/Sessions.h's, the words they are packed into web/Layouts.h's, and what
// the JavaScript must agree on with them web/Contract.h's.
//
// Sessions take the buffer that JavaScript filled (malloc'd, given over with
// the call) and free it with themselves. Every function that can fail gives
// back null (or says so in its result) and leaves what went wrong for
// paircode_error_* (web/LastError.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "coder/Format.h"
#include "coder/KernelList.h"
#include "coder/Messages.h"
#include "web/Contract.h"
#include "web/LastError.h"
#include "web/Sessions.h"

using paircode::web::Decoding;
using paircode::web::Encoding;
namespace web = paircode::web;
namespace messages = paircode::messages;

extern "C" {

// The kernel that the fast coder runs here: "simd128", "scalar".
const char* paircode_kernel() {
  return paircode::chosenKernel().name;
}

// The contract (web/Contract.h), made afresh at each call, since the largest
// phrase depends on the memory in use.
const char* paircode_contract() {
  static std::string text;
  text = web::contract();
  return text.c_str();
}

// The module's memory now, as JSON (web/Contract.h): what it can grow to,
// has grown to and holds, and the largest phrase that fits.
// Its text keeps one block of storage, so that asking does not move what the
// module holds.
const char* paircode_memory() {
  static std::string text;
  text.reserve(256);
  const std::string now = web::memory();
  text.assign(now);
  return text.c_str();
}

// What the last call that failed met (errorKinds of the contract). The
// message is the console's, after its "paircode: ".
int paircode_error_kind() {
  return web::lastError().kind;
}
const char* paircode_error_message() {
  return web::lastError().message;
}
// For a refusal: the byte's position in the phrase, counted from 1, and its
// value.
std::size_t paircode_error_position() {
  return web::lastError().position;
}
unsigned paircode_error_value() {
  return web::lastError().value;
}

// Room for a phrase of `size` bytes and its pad, for JavaScript to fill and
// hand to paircode_encode; or null, with the error set, if memory ran out.
unsigned char* paircode_phrase_room(std::size_t size) {
  web::clearError();
  auto* room = static_cast<unsigned char*>(std::malloc(size + 1));
  if (room == nullptr) {
    web::setOutOfMemory(messages::kReadingThePhrase);
  }
  return room;
}

// Compresses the `size` bytes at `phrase`, a buffer of malloc'd memory with
// room for one byte more (the pad), which the encoding takes over: over the
// phrase's own storage, which then holds only the compressed bytes, with the
// restored phrase checked against the phrase as it comes (see
// paircode_encoding_restored_matches). Gives back the encoding, or null (the
// buffer then freed).
Encoding* paircode_encode(unsigned char* phrase, std::size_t size) {
  web::clearError();
  Encoding* e = nullptr;
  try {
    e = new Encoding;
    unsigned char* taken = phrase;
    phrase = nullptr;
    web::encode(*e, taken, size);
    return e;
  } catch (const paircode::UncodableByte& refused) {
    web::setError(web::kRefused, refused.what(), refused.position(), refused.value());
  } catch (const std::bad_alloc&) {
    web::setOutOfMemory(messages::kCompressingThePhrase);
  }
  std::free(phrase);
  delete e;
  return nullptr;
}

// The encoding's state beside its compressed bytes (web/Sessions.h): its
// size in words, and the words at `out`.
std::size_t paircode_encoding_state_words(const Encoding* e) {
  return web::stateWords(*e);
}
void paircode_encoding_state(const Encoding* e, std::uint32_t* out) {
  web::state(*e, out);
}

// An encoding taken up again from its `size` compressed bytes at
// `compressed` (malloc'd, which it takes over) and the `count` words of
// paircode_encoding_state at `words`: it answers as the encoding did. Null,
// the bytes then freed, if memory ran out or the words do not fit the bytes.
Encoding* paircode_view(unsigned char* compressed, std::size_t size, const std::uint32_t* words,
                        std::size_t count) {
  web::clearError();
  Encoding* e = nullptr;
  try {
    e = new Encoding;
    unsigned char* taken = compressed;
    compressed = nullptr;
    if (web::view(*e, taken, size, words, count)) {
      return e;
    }
    web::setError(web::kInvalid, "the state does not fit the compressed bytes");
  } catch (const std::bad_alloc&) {
    web::setOutOfMemory(messages::kRestoringThePhrase);
  }
  std::free(compressed);
  delete e;
  return nullptr;
}

std::size_t paircode_encoding_phrase_size(const Encoding* e) {
  return e->phraseSize;
}
std::size_t paircode_encoding_padded_size(const Encoding* e) {
  return e->paddedSize;
}
const unsigned char* paircode_encoding_compressed(const Encoding* e) {
  return e->compressed;
}
std::size_t paircode_encoding_compressed_size(const Encoding* e) {
  return e->compressedSize;
}
// What the fast decoder gave back from the compressed bytes: its size, and
// whether it was the padded phrase, byte for byte.
std::size_t paircode_encoding_restored_size(const Encoding* e) {
  return e->restoredSize;
}
int paircode_encoding_restored_matches(const Encoding* e) {
  return e->restoredMatches ? 1 : 0;
}
// Where pair `pair`'s item starts in the compressed bytes (their size for the
// pair count).
std::size_t paircode_encoding_item_at(const Encoding* e, std::size_t pair) {
  return e->itemAt(pair);
}

// Restores pairs `from` to `from + count` (fewer at the end) from the
// compressed bytes, 2 * count bytes at `out`. Gives back how many bytes, or
// -1 with the error set if memory ran out.
long paircode_encoding_restore(const Encoding* e, std::size_t from, std::size_t count,
                               unsigned char* out) {
  if (from >= e->pairCount()) {
    return 0;
  }
  web::clearError();
  try {
    return static_cast<long>(web::restoreWindow(*e, from, count, out));
  } catch (const std::bad_alloc&) {
    web::setOutOfMemory(messages::kRestoringThePhrase);
    return -1;
  }
}

// The steps of pairs `from` to `from + count` (fewer at the end), one
// encoderStep record each at `out` (layouts of the contract). Gives back how
// many.
std::size_t paircode_encoding_steps(const Encoding* e, std::size_t from, std::size_t count,
                                    std::uint32_t* out) {
  return web::encodingSteps(*e, from, count, out);
}

// The encoder's table, one tableEntry record an entry at `out` (room for
// kCodeCount). Gives back how many entries.
std::size_t paircode_encoding_table(const Encoding* e, std::uint32_t* out) {
  return web::encodingTable(*e, out);
}
// Literal pairs written after the last code was given out.
std::size_t paircode_encoding_literal_after_full(const Encoding* e) {
  const std::size_t codes = paircode::kCodeCount;
  return e->literalPairs() > codes ? e->literalPairs() - codes : 0;
}

// The table that the decoder rebuilt from the compressed bytes as it checked
// them, one decoderEntry record an entry (room for kCodeCount), each with the
// offset of the literal at which the decoder entered it. Gives back how many.
std::size_t paircode_encoding_decoder_table(const Encoding* e, std::uint32_t* out) {
  return web::encodingDecoderTable(*e, out);
}

// The decoder's own steps over the items of pairs `from` to `from + count`
// (fewer at the end), one decoderStep record per byte at `out`, as
// paircode_decoding_steps gives them. Gives back how many bytes; the first
// is paircode_encoding_item_at(e, from).
std::size_t paircode_encoding_decoder_steps(const Encoding* e, std::size_t from, std::size_t count,
                                            std::uint32_t* out) {
  return web::encodingDecoderSteps(*e, from, count, out);
}

// The comparisons that the encoder's scan made over the whole phrase, as a
// double: exact up to 2^53, past anything wasm32 codes.
double paircode_encoding_comparisons(const Encoding* e) {
  return static_cast<double>(web::comparisons(*e));
}

void paircode_encoding_free(Encoding* e) {
  delete e;
}

// Restores the `size` bytes at `bytes`, malloc'd memory that the decoding
// takes over. Gives back the decoding, or null (the buffer then freed) if
// memory ran out.
Decoding* paircode_decode(unsigned char* bytes, std::size_t size) {
  web::clearError();
  Decoding* d = nullptr;
  try {
    d = new Decoding;
    d->input = bytes;
    bytes = nullptr;
    d->inputSize = size;
    web::decode(*d);
    return d;
  } catch (const std::bad_alloc&) {
    web::setOutOfMemory(messages::kRestoringThePhrase);
  }
  std::free(bytes);
  delete d;
  return nullptr;
}

std::size_t paircode_decoding_input_size(const Decoding* d) {
  return d->inputSize;
}
const unsigned char* paircode_decoding_input(const Decoding* d) {
  return d->input;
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
// The decoder's table, one decoderEntry record an entry (room for
// kCodeCount). Gives back how many.
std::size_t paircode_decoding_table(const Decoding* d, std::uint32_t* out) {
  return web::decodingTable(*d, out);
}

// The steps of bytes `from` to `from + count` (fewer at the end), one
// decoderStep record each at `out`. Gives back how many.
std::size_t paircode_decoding_steps(const Decoding* d, std::size_t from, std::size_t count,
                                    std::uint32_t* out) {
  return web::decodingSteps(*d, from, count, out);
}

void paircode_decoding_free(Decoding* d) {
  delete d;
}

}  // extern "C"
