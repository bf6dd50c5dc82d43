// The coder as the page reaches it from JavaScript: a C interface that
// web/coder-api.js wraps into sessions.
//
// An encoding compresses a phrase with the fast coder, as the console does,
// and then tells what it did from the bytes themselves: item k of the
// compressed phrase stands for pair k, and an item is one code byte or a
// literal pair, told apart by its first byte (isCode). The table is never
// built a second time to find out. The restored phrase is never held whole:
// the fast decoder restores it a window of pairs at a time, each checked
// against the phrase as it comes, so that a phrase costs the module its own
// bytes and the compressed bytes' room, and no third copy. A decoding
// restores any byte string with the fast decoder, and says what each byte did
// by the reference decoder's own step (reference::decodeByte).
//
// Both keep an index every kIndexStride pairs or bytes, made in one pass, so
// that a window of steps anywhere in a phrase of hundreds of MiB costs at most
// kIndexStride steps more than the window itself. ItemCursor walks the items
// and StepCursor the decoder's steps, each from one of those marks; every
// function that walks either goes through them.
//
// What the JavaScript must agree on with this file (the format's constants,
// the kinds and flags that the steps are packed with, the console's words for
// each failure, the largest phrase) it reads from paircode_contract(), and
// writes none of it again.
//
// Sessions take the buffer that JavaScript filled (malloc'd, given over with
// the call) and free it with themselves. Every function that can fail gives
// back null and leaves what went wrong for paircode_error_*.
#include <emscripten/heap.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "coder/Format.h"
#include "coder/KernelList.h"
#include "coder/Messages.h"
#include "coder/PairCodec.h"
#include "coder/PairTable.h"
#include "coder/ReferenceCoder.h"

namespace paircode::web {
namespace {

namespace messages = paircode::messages;
using paircode::reference::ByteKind;
using paircode::reference::nameOf;

// Pairs or bytes between two entries of a session's index: a window's cost
// beyond its own steps, against an index of 8 bytes per stride.
constexpr std::size_t kIndexStride = 4096;

// Pairs restored at a time when an encoding checks its restored phrase: the
// memory that checking needs, against one call of the fast decoder per window.
// A whole number of strides, so that each window starts at a mark.
constexpr std::size_t kCheckPairs = 2048 * kIndexStride;

// Words that paircode_encoding_step_at writes at most: six of the pair's,
// and four for each byte of its item.
constexpr std::size_t kStepAtWords = 6 + 2 * 4;

// What one pair did to the encoding.
enum class PairKind : unsigned {
  kNew,           // a literal pair that got the next code (E4)
  kNewAfterFull,  // a literal pair after the codes ran out (P2)
  kRepeat,        // a code (E3)
};
constexpr PairKind kPairKinds[] = {PairKind::kNew, PairKind::kNewAfterFull, PairKind::kRepeat};

const char* nameOf(PairKind kind) {
  switch (kind) {
    case PairKind::kNew:
      return "new";
    case PairKind::kNewAfterFull:
      return "full";
    case PairKind::kRepeat:
      return "repeat";
  }
  return "";
}

constexpr ByteKind kByteKinds[] = {ByteKind::kOpen, ByteKind::kClose, ByteKind::kCode,
                                   ByteKind::kUnknown};

// The flags of a decoder's step, one bit each.
enum StepFlag : unsigned {
  kHasPair = 1,    // a pair closed or written: first, second are set
  kCodeGiven = 2,  // the closed pair got a code
  kDropped = 4,    // a code left the open pair's character without a pair (D3)
  kOpenAfter = 8,  // a pair is open after the byte
};
constexpr struct {
  const char* name;
  StepFlag flag;
} kStepFlags[] = {
    {"pair", kHasPair}, {"codeGiven", kCodeGiven}, {"dropped", kDropped}, {"open", kOpenAfter}};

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

// The console's words for memory running out at `step`, without allocating.
void setOutOfMemory(const char* step) {
  setError(kOutOfMemory, messages::kOutOfMemoryWhile);
  std::strncat(lastError.message, step,
               sizeof lastError.message - std::strlen(lastError.message) - 1);
}

void clearError() {
  setError(kNoError, "");
}

std::string_view textOf(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// Four bytes as one word, the first in the lowest bits.
std::uint32_t word(unsigned b0, unsigned b1, unsigned b2 = 0, unsigned b3 = 0) {
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// Where the steps from pair (or byte) stride * i on start.
struct EncodingMark {
  std::uint32_t at;        // offset of the pair's item in the compressed bytes
  std::uint32_t literals;  // literal pairs before it
};

struct TableEntry {
  unsigned char code;
  unsigned char first;
  unsigned char second;
  std::uint32_t firstPair;
  std::uint32_t uses;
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

// One item of the compressed bytes: pair `pair`, at offset `at`.
struct Item {
  PairKind kind;
  unsigned char code;  // the code written or given; 0 for kNewAfterFull
  std::size_t at;
  std::size_t size;  // 1 for a code, 2 for a literal pair
};

// The entries that the encoder's lookup (one at a time from the oldest)
// examined for an item, `literals` the literal pairs before it: a code with
// index i is found after i + 1, and a pair not in the table is compared with
// every entry, the n-th new pair with n, after the table filled with all.
std::size_t comparisonsOf(const Item& item, std::size_t literals) {
  switch (item.kind) {
    case PairKind::kRepeat:
      return static_cast<std::size_t>(item.code - kFirstCode) + 1;
    case PairKind::kNew:
      return literals;
    case PairKind::kNewAfterFull:
      return static_cast<std::size_t>(kCodeCount);
  }
  return 0;
}

// The items of an encoding, one after another from a mark (E3, E4: the n-th
// literal pair gets code 0x80 + n while codes remain).
class ItemCursor {
 public:
  ItemCursor(const unsigned char* items, std::size_t pair, const EncodingMark& mark)
      : items_(items), pair_(pair), at_(mark.at), literals_(mark.literals) {}

  std::size_t pair() const { return pair_; }
  std::size_t at() const { return at_; }
  std::size_t literals() const { return literals_; }
  EncodingMark mark() const {
    return {static_cast<std::uint32_t>(at_), static_cast<std::uint32_t>(literals_)};
  }

  Item next() {
    Item item{PairKind::kRepeat, items_[at_], at_, 1};
    if (!isCode(items_[at_])) {
      const bool coded = literals_ < static_cast<std::size_t>(kCodeCount);
      item.kind = coded ? PairKind::kNew : PairKind::kNewAfterFull;
      item.code = coded ? static_cast<unsigned char>(kFirstCode + literals_) : 0;
      item.size = 2;
      ++literals_;
    }
    at_ += item.size;
    ++pair_;
    return item;
  }

  // Moves on to pair `to`.
  void skipTo(std::size_t to) {
    while (pair_ < to) {
      next();
    }
  }

 private:
  const unsigned char* items_;
  std::size_t pair_;
  std::size_t at_;
  std::size_t literals_;
};

// The reference decoder's steps over a byte string, one after another from
// the start or from a mark, with where each byte's characters start in the
// output.
class StepCursor {
 public:
  explicit StepCursor(const unsigned char* bytes) : bytes_(bytes) {}

  // At byte `at`, where `mark` was taken; `table` the decoder's entries in the
  // order it gave them, of which the mark says how many it held.
  StepCursor(const unsigned char* bytes, std::size_t at, const DecodingMark& mark,
             const std::vector<DecoderEntry>& table)
      : bytes_(bytes), at_(at), written_(mark.out) {
    for (std::size_t n = 0; n < mark.tableSize; ++n) {
      decoder_.table.add(table[n].first, table[n].second);
    }
    decoder_.pairOpen = mark.pairOpen;
    decoder_.openFirst = mark.openFirst;
  }

  std::size_t at() const { return at_; }
  std::size_t written() const { return written_; }
  const reference::Decoder& decoder() const { return decoder_; }
  DecodingMark mark() const {
    return {static_cast<std::uint32_t>(written_), static_cast<std::uint8_t>(decoder_.table.size()),
            decoder_.pairOpen, decoder_.openFirst};
  }

  reference::DecodedByte next() {
    chars_.clear();
    const reference::DecodedByte step = reference::decodeByte(decoder_, bytes_[at_], chars_);
    ++at_;
    written_ += chars_.size();
    return step;
  }

  // The entry that the last step gave a code to, if it gave one.
  static bool gaveCode(const reference::DecodedByte& step) {
    return step.kind == ByteKind::kClose && step.gotCode;
  }

 private:
  const unsigned char* bytes_;
  std::size_t at_ = 0;
  std::size_t written_ = 0;
  reference::Decoder decoder_;
  std::string chars_;  // a step's characters: two at most, in the string itself
};

}  // namespace

struct Encoding {
  unsigned char* padded = nullptr;  // the phrase, padded in place
  std::size_t phraseSize = 0;
  std::size_t paddedSize = 0;
  std::string compressed;
  std::vector<EncodingMark> index;
  std::vector<TableEntry> table;
  std::size_t literalPairs = 0;
  // The comparisons the encoder's table lookup made, in all (scanTotal()).
  std::uint64_t scanTotal = 0;
  // The table as the decoder rebuilds it from the compressed bytes, made
  // once by the decoder's own pass (decoderTableOf), for the stepper's
  // decoder side.
  std::vector<DecoderEntry> decoderTable;
  bool decoderTableMade = false;
  std::size_t restoredSize = 0;
  bool restoredMatches = false;

  std::size_t pairCount() const { return paddedSize / 2; }
  const unsigned char* items() const {
    return reinterpret_cast<const unsigned char*>(compressed.data());
  }
  // A cursor at pair `pair`, from the mark before it.
  ItemCursor cursorAt(std::size_t pair) const {
    ItemCursor cursor(items(), pair / kIndexStride * kIndexStride, index[pair / kIndexStride]);
    cursor.skipTo(pair);
    return cursor;
  }
  // Where pair `pair`'s item starts; the compressed size at the end.
  std::size_t itemAt(std::size_t pair) const {
    return pair < pairCount() ? cursorAt(pair).at() : compressed.size();
  }

  ~Encoding() { std::free(padded); }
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
// (a code item is a later use of the entry it names).
void readItems(Encoding& e) {
  const std::size_t pairCount = e.pairCount();
  std::uint32_t uses[kCodeCount] = {};
  e.index.reserve(pairCount / kIndexStride + 1);
  ItemCursor cursor(e.items(), 0, {0, 0});
  while (cursor.pair() < pairCount) {
    if (cursor.pair() % kIndexStride == 0) {
      e.index.push_back(cursor.mark());
    }
    const std::size_t pair = cursor.pair();
    const Item item = cursor.next();
    if (item.kind == PairKind::kRepeat) {
      ++uses[item.code - kFirstCode];
    } else if (item.kind == PairKind::kNew) {
      e.table.push_back({item.code, e.items()[item.at], e.items()[item.at + 1],
                         static_cast<std::uint32_t>(pair), 0});
    }
  }
  e.literalPairs = cursor.literals();
  // The n-th new pair cost n, each later use of entry i cost i + 1, and each
  // pair written literally after the table filled cost every entry.
  e.scanTotal = 0;
  for (std::size_t i = 0; i < e.table.size(); ++i) {
    TableEntry& entry = e.table[i];
    entry.uses = uses[entry.code - kFirstCode];
    e.scanTotal += i + static_cast<std::uint64_t>(entry.uses) * (i + 1);
  }
  const std::size_t codes = static_cast<std::size_t>(kCodeCount);
  if (e.literalPairs > codes) {
    e.scanTotal += static_cast<std::uint64_t>(e.literalPairs - codes) * codes;
  }
}

// The table that the decoder rebuilds from the compressed bytes, by its own
// steps. Only a literal adds an entry (D4), so the decoder is stepped only as
// far as the table fills or the last literal, and not over the codes that
// follow. Made once, at the first asking.
const std::vector<DecoderEntry>& decoderTableOf(Encoding& e) {
  if (e.decoderTableMade) {
    return e.decoderTable;
  }
  std::size_t size = e.compressed.size();
  while (size > 0 && paircode::isCode(e.items()[size - 1])) {
    --size;
  }
  StepCursor cursor(e.items());
  while (cursor.at() < size && !cursor.decoder().table.full()) {
    const std::size_t at = cursor.at();
    const paircode::reference::DecodedByte step = cursor.next();
    if (StepCursor::gaveCode(step)) {
      e.decoderTable.push_back(
          {step.code, step.pair.first, step.pair.second, static_cast<std::uint32_t>(at)});
    }
  }
  e.decoderTableMade = true;
  return e.decoderTable;
}

// Restores pairs [from, to) into `out` with the fast decoder, from the
// compressed bytes alone. The decoder starts each call with an empty table, so
// the items are led by the literal pairs that the table held at `from`: as a
// literal pair of the encoder's own bytes, each gets back the code it had
// (D4), and the window's codes then stand for what they stood for. `scratch`
// holds those bytes; both strings keep their storage from call to call.
void restorePairs(const Encoding& e, std::size_t from, std::size_t to, std::string& scratch,
                  std::string& out) {
  const ItemCursor start = e.cursorAt(from);
  const std::size_t at = start.at();
  const std::size_t end = e.itemAt(to);
  const std::size_t known = std::min(start.literals(), e.table.size());
  scratch.clear();
  for (std::size_t n = 0; n < known; ++n) {
    scratch += static_cast<char>(e.table[n].first);
    scratch += static_cast<char>(e.table[n].second);
  }
  scratch.append(e.compressed, at, end - at);
  paircode::uncompressPhraseInto(scratch, out);
  out.erase(0, 2 * known);
}

// Restores the whole phrase a window at a time and checks it against the
// padded phrase: its size, and whether every byte is the phrase's.
void checkRestored(Encoding& e) {
  std::string scratch;
  std::string window;
  e.restoredSize = 0;
  e.restoredMatches = true;
  for (std::size_t from = 0; from < e.pairCount(); from += kCheckPairs) {
    const std::size_t to = std::min(from + kCheckPairs, e.pairCount());
    restorePairs(e, from, to, scratch, window);
    e.restoredMatches = e.restoredMatches && window.size() == 2 * (to - from) &&
                        std::memcmp(window.data(), e.padded + 2 * from, window.size()) == 0;
    e.restoredSize += window.size();
  }
}

// The whole input through the reference decoder's steps: the index and the
// table, and what is open at the end.
void readBytes(Decoding& d) {
  StepCursor cursor(d.input);
  d.index.reserve(d.inputSize / kIndexStride + 1);
  while (cursor.at() < d.inputSize) {
    if (cursor.at() % kIndexStride == 0) {
      d.index.push_back(cursor.mark());
    }
    const std::size_t at = cursor.at();
    const reference::DecodedByte step = cursor.next();
    if (StepCursor::gaveCode(step)) {
      d.table.push_back(
          {step.code, step.pair.first, step.pair.second, static_cast<std::uint32_t>(at)});
    }
  }
  d.endsOpen = cursor.decoder().pairOpen;
  d.endsOpenFirst = cursor.decoder().openFirst;
}

// One entry of a decoder's table as two words at `out`; gives back the end.
std::uint32_t* putDecoderEntry(const DecoderEntry& entry, std::uint32_t* out) {
  *out++ = word(entry.code, entry.first, entry.second);
  *out++ = entry.at;
  return out;
}

// One decoder's step as four words at `out` (see paircode_decoding_steps):
// byte `b`'s, `after` the decoder after it, `written` where its characters
// start. Gives back the end.
std::uint32_t* putDecodedStep(const reference::DecodedByte& step, unsigned char b,
                              const reference::Decoder& after, std::size_t written,
                              std::uint32_t* out) {
  const bool hasPair = step.kind == ByteKind::kClose || step.kind == ByteKind::kCode;
  const unsigned flags = (hasPair ? kHasPair : 0u) | (step.gotCode ? kCodeGiven : 0u) |
                         (step.dropped ? kDropped : 0u) | (after.pairOpen ? kOpenAfter : 0u);
  *out++ = word(b, static_cast<unsigned>(step.kind), flags);
  *out++ =
      word(step.pair.first, step.pair.second, step.gotCode ? step.code : 0u, step.droppedFirst);
  *out++ = after.openFirst;
  *out++ = static_cast<std::uint32_t>(written);
  return out;
}

// Where a window of `count` steps from `from` ends in `total` (from < total),
// `count` as large as it likes.
std::size_t windowEnd(std::size_t from, std::size_t count, std::size_t total) {
  return count < total - from ? from + count : total;
}

// Memory that a session needs beyond its phrase and the compressed bytes'
// room: the windows of checkRestored, and the index, with room to spare for
// the module's own.
constexpr std::size_t kSessionRoom = 8 * kCheckPairs + (64u << 20);

// The largest phrase whose encoding fits in what memory can still grow to:
// the phrase (and its pad) and the room that compressPhrase reserves for the
// compressed bytes, as large as the padded phrase.
std::size_t largestPhrase() {
  const std::size_t heapMax = emscripten_get_heap_max();
  const std::size_t used = reinterpret_cast<std::size_t>(sbrk(0));
  const std::size_t room = heapMax > used + kSessionRoom ? heapMax - used - kSessionRoom : 0;
  return room / 2 > 2 ? room / 2 - 2 : 0;
}

void appendQuoted(std::string& out, const char* text) {
  out += '"';
  out += text;  // none of the words holds a quote or a backslash
  out += '"';
}

// Writes one JSON object's members into `out`, with the commas between
// them; end() closes it.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }

  void member(const char* name, std::size_t value) {
    key(name);
    out_ += std::to_string(value);
  }
  void member(const char* name, const char* text) {
    key(name);
    appendQuoted(out_, text);
  }
  // An object as the member `name`, to be ended before the next member.
  JsonObject object(const char* name) {
    key(name);
    return JsonObject(out_);
  }
  void end() { out_ += '}'; }

 private:
  void key(const char* name) {
    if (!empty_) {
      out_ += ',';
    }
    empty_ = false;
    appendQuoted(out_, name);
    out_ += ':';
  }

  std::string& out_;
  bool empty_ = true;
};

// The contract as JSON: {"format": {...}, "pairKinds": {"new": 0, ...},
// "byteKinds": {...}, "stepFlags": {...}, "errorKinds": {...}, "messages":
// {...}, "labels": {...}, "indexStride": n, "checkPairs": n,
// "stepAtWords": n, "largestPhrase": n}.
std::string contract() {
  std::string out;
  JsonObject all(out);

  JsonObject format = all.object("format");
  format.member("codeBit", kCodeBit);
  format.member("firstCode", static_cast<std::size_t>(kFirstCode));
  format.member("codeCount", static_cast<std::size_t>(kCodeCount));
  format.member("padCharacter", static_cast<unsigned char>(kPadCharacter));
  format.end();

  JsonObject pairKinds = all.object("pairKinds");
  for (PairKind kind : kPairKinds) {
    pairKinds.member(nameOf(kind), static_cast<std::size_t>(kind));
  }
  pairKinds.end();

  JsonObject byteKinds = all.object("byteKinds");
  for (ByteKind kind : kByteKinds) {
    byteKinds.member(nameOf(kind), static_cast<std::size_t>(kind));
  }
  byteKinds.end();

  JsonObject stepFlags = all.object("stepFlags");
  for (const auto& flag : kStepFlags) {
    stepFlags.member(flag.name, flag.flag);
  }
  stepFlags.end();

  JsonObject errorKinds = all.object("errorKinds");
  errorKinds.member("none", kNoError);
  errorKinds.member("refused", kRefused);
  errorKinds.member("outOfMemory", kOutOfMemory);
  errorKinds.end();

  JsonObject words = all.object("messages");
  words.member("prefix", messages::kPrefix);
  words.member("readError", messages::kReadError);
  words.member("outOfMemoryWhile", messages::kOutOfMemoryWhile);
  words.member("readingThePhrase", messages::kReadingThePhrase);
  words.member("compressingThePhrase", messages::kCompressingThePhrase);
  words.member("restoringThePhrase", messages::kRestoringThePhrase);
  words.end();

  JsonObject labels = all.object("labels");
  labels.member("prompt", messages::kPrompt);
  labels.member("compressed", messages::kCompressedLabel);
  labels.member("restored", messages::kRestoredLabel);
  labels.end();

  all.member("indexStride", kIndexStride);
  all.member("checkPairs", kCheckPairs);
  all.member("stepAtWords", kStepAtWords);
  all.member("largestPhrase", largestPhrase());
  all.end();
  return out;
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

// The contract (see contract() above), made afresh at each call, since the
// largest phrase depends on the memory in use.
const char* paircode_contract() {
  static std::string text;
  text = contract();
  return text.c_str();
}

// What the last call that gave back null met (errorKinds of the contract).
// The message is the console's, after its "paircode: ".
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

// Room for a phrase of `size` bytes and its pad, for JavaScript to fill and
// hand to paircode_encode; or null, with the error set, if memory ran out.
unsigned char* paircode_phrase_room(std::size_t size) {
  clearError();
  auto* room = static_cast<unsigned char*>(std::malloc(size + 1));
  if (room == nullptr) {
    setOutOfMemory(paircode::messages::kReadingThePhrase);
  }
  return room;
}

// Compresses the `size` bytes at `phrase`, a buffer of malloc'd memory with
// room for one byte more (the pad), which the encoding takes over. Gives back
// the encoding, or null (the buffer then freed); paircode_encoding_check then
// restores it.
Encoding* paircode_encode(unsigned char* phrase, std::size_t size) {
  clearError();
  Encoding* e = nullptr;
  try {
    e = new Encoding;
    e->padded = phrase;
    phrase = nullptr;
    e->phraseSize = size;
    e->compressed = paircode::compressPhrase(textOf(e->padded, size));
    e->paddedSize = size + size % 2;
    if (size % 2 != 0) {
      e->padded[size] = paircode::kPadCharacter;
    }
    readItems(*e);
    return e;
  } catch (const paircode::UncodableByte& refused) {
    setError(kRefused, refused.what(), refused.position(), refused.value());
  } catch (const std::bad_alloc&) {
    setOutOfMemory(paircode::messages::kCompressingThePhrase);
  }
  std::free(phrase);
  delete e;
  return nullptr;
}

// Restores the encoding's phrase from its compressed bytes and checks it (see
// paircode_encoding_restored_matches). Gives back 1, or 0 with the error set
// if memory ran out.
int paircode_encoding_check(Encoding* e) {
  clearError();
  try {
    checkRestored(*e);
    return 1;
  } catch (const std::bad_alloc&) {
    setOutOfMemory(paircode::messages::kRestoringThePhrase);
    return 0;
  }
}

std::size_t paircode_encoding_phrase_size(const Encoding* e) {
  return e->phraseSize;
}
std::size_t paircode_encoding_padded_size(const Encoding* e) {
  return e->paddedSize;
}
// The padded phrase, in the module's memory.
const unsigned char* paircode_encoding_padded(const Encoding* e) {
  return e->padded;
}
const char* paircode_encoding_compressed(const Encoding* e) {
  return e->compressed.data();
}
std::size_t paircode_encoding_compressed_size(const Encoding* e) {
  return e->compressed.size();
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
  clearError();
  try {
    std::string scratch;
    std::string window;
    restorePairs(*e, from, windowEnd(from, count, e->pairCount()), scratch, window);
    std::memcpy(out, window.data(), window.size());
    return static_cast<long>(window.size());
  } catch (const std::bad_alloc&) {
    setOutOfMemory(paircode::messages::kRestoringThePhrase);
    return -1;
  }
}

// The steps of pairs `from` to `from + count` (fewer at the end), two words
// each at `out`: first | second << 8 | kind << 16 | code << 24 (pairKinds of
// the contract; code 0 for a pair after the table filled), then the offset of
// its item. Gives back how many.
std::size_t paircode_encoding_steps(const Encoding* e, std::size_t from, std::size_t count,
                                    std::uint32_t* out) {
  if (from >= e->pairCount()) {
    return 0;
  }
  const std::size_t end = windowEnd(from, count, e->pairCount());
  ItemCursor cursor = e->cursorAt(from);
  while (cursor.pair() < end) {
    const std::size_t k = cursor.pair();
    const Item item = cursor.next();
    *out++ =
        word(e->padded[2 * k], e->padded[2 * k + 1], static_cast<unsigned>(item.kind), item.code);
    *out++ = static_cast<std::uint32_t>(item.at);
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
// of the literal that closed the pair (decoderTableOf). Gives back how many.
std::size_t paircode_encoding_decoder_table(Encoding* e, std::uint32_t* out) {
  const std::vector<paircode::web::DecoderEntry>& table = decoderTableOf(*e);
  for (const auto& entry : table) {
    out = putDecoderEntry(entry, out);
  }
  return table.size();
}

// The comparisons that the encoder's table lookup made for the whole phrase,
// as a double (exact to 2^53): a phrase of GiB makes more than 32 bits count.
double paircode_encoding_scan_total(const Encoding* e) {
  return static_cast<double>(e->scanTotal);
}

// One pair as the stepper shows it, kStepWords words at `out`:
//   first | second << 8 | kind << 16 | code << 24, as paircode_encoding_steps;
//   the offset of its item; its comparisons; the encoder's entries before it;
//   the decoder's entries before its item (those closed by earlier bytes);
//   how many bytes its item has (1 or 2), then each byte's step, four words
//   as paircode_decoding_steps gives them, its output offset in the padded
//   phrase.
// The decoder's steps start at the item with the decoder's own entries put
// back, and no pair open: an item never leaves one open. Costs a walk from
// the mark before the pair, and the entries. Gives back 1, or 0 past the end.
int paircode_encoding_step_at(Encoding* e, std::size_t pair, std::uint32_t* out) {
  if (pair >= e->pairCount()) {
    return 0;
  }
  ItemCursor cursor = e->cursorAt(pair);
  const std::size_t literals = cursor.literals();
  const Item item = cursor.next();
  const std::vector<paircode::web::DecoderEntry>& table = decoderTableOf(*e);
  std::size_t decoderBefore = 0;
  while (decoderBefore < table.size() && table[decoderBefore].at < item.at) {
    ++decoderBefore;
  }
  *out++ = word(e->padded[2 * pair], e->padded[2 * pair + 1], static_cast<unsigned>(item.kind),
                item.code);
  *out++ = static_cast<std::uint32_t>(item.at);
  *out++ = static_cast<std::uint32_t>(comparisonsOf(item, literals));
  *out++ = static_cast<std::uint32_t>(std::min(literals, e->table.size()));
  *out++ = static_cast<std::uint32_t>(decoderBefore);
  *out++ = static_cast<std::uint32_t>(item.size);
  const paircode::web::DecodingMark mark{static_cast<std::uint32_t>(2 * pair),
                                         static_cast<std::uint8_t>(decoderBefore), false, 0};
  StepCursor steps(e->items(), item.at, mark, table);
  while (steps.at() < item.at + item.size) {
    const std::size_t i = steps.at();
    const std::size_t written = steps.written();
    const paircode::reference::DecodedByte step = steps.next();
    out = putDecodedStep(step, e->items()[i], steps.decoder(), written, out);
  }
  return 1;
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
    setOutOfMemory(paircode::messages::kRestoringThePhrase);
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
std::size_t paircode_decoding_table(const Decoding* d, std::uint32_t* out) {
  for (const DecoderEntry& entry : d->table) {
    out = putDecoderEntry(entry, out);
  }
  return d->table.size();
}

// The steps of bytes `from` to `from + count` (fewer at the end), four words
// each at `out`:
//   byte | kind << 8 | flags << 16 (byteKinds and stepFlags of the contract);
//   first | second << 8 | code << 16 | dropped << 24;
//   the open pair's character after the byte;
//   where the byte's characters start in the output.
// Gives back how many.
std::size_t paircode_decoding_steps(const Decoding* d, std::size_t from, std::size_t count,
                                    std::uint32_t* out) {
  if (from >= d->inputSize) {
    return 0;
  }
  const std::size_t end = windowEnd(from, count, d->inputSize);
  const std::size_t markAt = from / kIndexStride * kIndexStride;
  StepCursor cursor(d->input, markAt, d->index[from / kIndexStride], d->table);
  while (cursor.at() < end) {
    const std::size_t i = cursor.at();
    const std::size_t written = cursor.written();
    const paircode::reference::DecodedByte step = cursor.next();
    if (i < from) {
      continue;
    }
    out = putDecodedStep(step, d->input[i], cursor.decoder(), written, out);
  }
  return end - from;
}

void paircode_decoding_free(Decoding* d) {
  delete d;
}

}  // extern "C"
