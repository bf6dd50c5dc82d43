// The sessions of Sessions.h, their cursors and their one pass each.
#include "web/Sessions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "coder/Format.h"
#include "coder/NotedCodec.h"
#include "coder/PairCodec.h"
#include "coder/PairTable.h"
#include "coder/ReferenceCoder.h"
#include "web/Layouts.h"

namespace paircode::web {

using reference::ByteKind;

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

namespace {

std::string_view textOf(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

// One item of the compressed bytes: pair `pair`, at offset `at`.
struct Item {
  PairKind kind;
  unsigned char code;  // the code written or given; 0 for kNewAfterFull
  std::size_t at;
  std::size_t size;  // 1 for a code, 2 for a literal pair
};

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

namespace {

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
  scratch.append(reinterpret_cast<const char*>(e.compressed) + at, end - at);
  paircode::uncompressPhraseInto(scratch, out);
  out.erase(0, 2 * known);
}

// The entries that the encoder's scan (PairTable::findCode, from the first
// entry on) compared the pair of `item` with: up to the one it found, all of
// the table as it stood for a new pair (the n-th new pair, from 0, found n),
// and every entry once the table was full.
unsigned comparisonsOf(const Item& item) {
  switch (item.kind) {
    case PairKind::kRepeat:
      return item.code - static_cast<unsigned>(kFirstCode) + 1;
    case PairKind::kNew:
      return item.code - static_cast<unsigned>(kFirstCode);
    case PairKind::kNewAfterFull:
      return kCodeCount;
  }
  return 0;
}

// Where a window of `count` steps from `from` ends in `total` (from < total),
// `count` as large as it likes.
std::size_t windowEnd(std::size_t from, std::size_t count, std::size_t total) {
  return count < total - from ? from + count : total;
}

void putDecoderEntry(const DecoderEntry& entry, std::uint32_t* out) {
  namespace f = decoderEntry;
  Record(out, f::kLayout)
      .put(f::kCode, entry.code)
      .put(f::kFirst, entry.first)
      .put(f::kSecond, entry.second)
      .put(f::kAt, entry.at);
}

// The words before the marks in state().
constexpr std::size_t kStateHead = 6;

void putTableEntry(const TableEntry& entry, std::uint32_t* out) {
  namespace f = tableEntry;
  Record(out, f::kLayout)
      .put(f::kCode, entry.code)
      .put(f::kFirst, entry.first)
      .put(f::kSecond, entry.second)
      .put(f::kFirstPair, entry.firstPair)
      .put(f::kUses, entry.uses);
}

}  // namespace

Encoding::~Encoding() {
  std::free(compressed);
}

ItemCursor Encoding::cursorAt(std::size_t pair) const {
  ItemCursor cursor(items(), pair / kIndexStride * kIndexStride, index[pair / kIndexStride]);
  cursor.skipTo(pair);
  return cursor;
}

std::size_t Encoding::itemAt(std::size_t pair) const {
  return pair < pairCount() ? cursorAt(pair).at() : compressedSize;
}

Decoding::~Decoding() {
  std::free(input);
}

void encode(Encoding& e, unsigned char* phrase, std::size_t size) {
  e.compressed = phrase;
  CompressionNotes notes;
  RestoreComparison restored;
  e.phraseSize = size;
  e.paddedSize = size + size % 2;
  e.compressedSize = compressPhraseInPlace(e.compressed, size, kIndexStride, notes, restored);
  // Cut in place: the rest of the block goes back to the heap, unmoved.
  if (void* cut = std::realloc(e.compressed, std::max<std::size_t>(e.compressedSize, 1))) {
    e.compressed = static_cast<unsigned char*>(cut);
  }
  e.index.reserve(notes.marks.size());
  for (std::size_t i = 0; i < notes.marks.size(); ++i) {
    const std::size_t at = notes.marks[i];
    e.index.push_back(
        {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at - i * kIndexStride)});
  }
  for (std::size_t n = 0; n < notes.entries.size(); ++n) {
    const CompressionNotes::Entry& entry = notes.entries[n];
    e.table.push_back({newPairCode(n), entry.pair.first, entry.pair.second,
                       static_cast<std::uint32_t>(entry.firstPair), 0});
  }
  e.restoredSize = restored.restoredSize;
  e.restoredMatches = restored.matches;
  for (std::size_t n = 0; n < restored.entries.size(); ++n) {
    const RestoreComparison::Entry& entry = restored.entries[n];
    e.decoderTable.push_back({newPairCode(n), entry.pair.first, entry.pair.second,
                              static_cast<std::uint32_t>(entry.enteredAt)});
    // The codes that named an entry are its uses, in the encoder's table too:
    // they are the same bytes.
    if (n < e.table.size()) {
      e.table[n].uses = entry.uses;
    }
  }
}

std::size_t stateWords(const Encoding& e) {
  return kStateHead + e.index.size() + tableEntry::kLayout.words * e.table.size() +
         decoderEntry::kLayout.words * e.decoderTable.size();
}

void state(const Encoding& e, std::uint32_t* out) {
  *out++ = static_cast<std::uint32_t>(e.phraseSize);
  *out++ = static_cast<std::uint32_t>(e.restoredSize);
  *out++ = e.restoredMatches ? 1 : 0;
  *out++ = static_cast<std::uint32_t>(e.index.size());
  *out++ = static_cast<std::uint32_t>(e.table.size());
  *out++ = static_cast<std::uint32_t>(e.decoderTable.size());
  for (const EncodingMark& mark : e.index) {
    *out++ = mark.at;
  }
  for (const TableEntry& entry : e.table) {
    putTableEntry(entry, out);
    out += tableEntry::kLayout.words;
  }
  for (const DecoderEntry& entry : e.decoderTable) {
    putDecoderEntry(entry, out);
    out += decoderEntry::kLayout.words;
  }
}

bool view(Encoding& e, unsigned char* compressed, std::size_t size, const std::uint32_t* words,
          std::size_t wordCount) {
  e.compressed = compressed;
  e.compressedSize = size;
  if (wordCount < kStateHead) {
    return false;
  }
  const std::size_t marks = words[3];
  const std::size_t entries = words[4];
  const std::size_t decoderEntries = words[5];
  e.phraseSize = words[0];
  e.paddedSize = e.phraseSize + e.phraseSize % 2;
  const std::size_t pairCount = e.pairCount();
  // The words must tell of these bytes: as many marks as strides, each after
  // the one before and within the bytes, and no more entries than codes.
  if (entries > kCodeCount || decoderEntries > kCodeCount ||
      marks != (pairCount + kIndexStride - 1) / kIndexStride ||
      wordCount != kStateHead + marks + tableEntry::kLayout.words * entries +
                       decoderEntry::kLayout.words * decoderEntries ||
      size < pairCount || size - pairCount > pairCount) {
    return false;
  }
  e.restoredSize = words[1];
  e.restoredMatches = words[2] != 0;
  const std::uint32_t* at = words + kStateHead;
  for (std::size_t i = 0; i < marks; ++i) {
    const std::size_t pair = i * kIndexStride;
    const std::size_t offset = at[i];
    if (offset < pair || offset - pair > pair || offset >= size || (i > 0 && offset <= at[i - 1])) {
      return false;
    }
    e.index.push_back(
        {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(offset - pair)});
  }
  at += marks;
  namespace t = tableEntry;
  for (std::size_t n = 0; n < entries; ++n, at += t::kLayout.words) {
    e.table.push_back({newPairCode(n), static_cast<unsigned char>(get(at, t::kFirst)),
                       static_cast<unsigned char>(get(at, t::kSecond)), get(at, t::kFirstPair),
                       get(at, t::kUses)});
  }
  namespace d = decoderEntry;
  for (std::size_t n = 0; n < decoderEntries; ++n, at += d::kLayout.words) {
    e.decoderTable.push_back({newPairCode(n), static_cast<unsigned char>(get(at, d::kFirst)),
                              static_cast<unsigned char>(get(at, d::kSecond)), get(at, d::kAt)});
  }
  return true;
}

std::size_t restoreWindow(const Encoding& e, std::size_t from, std::size_t count,
                          unsigned char* out) {
  std::string scratch;
  std::string window;
  restorePairs(e, from, windowEnd(from, count, e.pairCount()), scratch, window);
  std::memcpy(out, window.data(), window.size());
  return window.size();
}

std::size_t encodingSteps(const Encoding& e, std::size_t from, std::size_t count,
                          std::uint32_t* out) {
  if (from >= e.pairCount()) {
    return 0;
  }
  namespace f = encoderStep;
  const std::size_t end = windowEnd(from, count, e.pairCount());
  ItemCursor cursor = e.cursorAt(from);
  while (cursor.pair() < end) {
    const Item item = cursor.next();
    // The pair from its item: a literal pair is itself, a code its entry's.
    const std::size_t n = item.code - static_cast<std::size_t>(kFirstCode);
    const bool coded = item.kind == PairKind::kRepeat;
    const TableEntry none{};
    const TableEntry& entry = coded && n < e.table.size() ? e.table[n] : none;
    Record(out, f::kLayout)
        .put(f::kFirst, coded ? entry.first : e.items()[item.at])
        .put(f::kSecond, coded ? entry.second : e.items()[item.at + 1])
        .put(f::kKind, static_cast<unsigned>(item.kind))
        .put(f::kCode, item.code)
        .put(f::kAt, static_cast<std::uint32_t>(item.at))
        .put(f::kComparisons, comparisonsOf(item));
    out += f::kLayout.words;
  }
  return end - from;
}

std::size_t encodingTable(const Encoding& e, std::uint32_t* out) {
  for (const TableEntry& entry : e.table) {
    putTableEntry(entry, out);
    out += tableEntry::kLayout.words;
  }
  return e.table.size();
}

std::size_t encodingDecoderTable(const Encoding& e, std::uint32_t* out) {
  for (const DecoderEntry& entry : e.decoderTable) {
    putDecoderEntry(entry, out);
    out += decoderEntry::kLayout.words;
  }
  return e.decoderTable.size();
}

// The fast decoder, noting its state every kIndexStride bytes and its table
// as it goes: no pass of the reference decoder's over the input.
void decode(Decoding& d) {
  DecodingNotes notes;
  d.restored = uncompressPhraseNoted(textOf(d.input, d.inputSize), kIndexStride, notes);
  d.index.reserve(notes.marks.size());
  for (const DecodingNotes::State& mark : notes.marks) {
    d.index.push_back({static_cast<std::uint32_t>(mark.out),
                       static_cast<std::uint8_t>(mark.tableSize), mark.pairOpen, mark.openFirst});
  }
  for (std::size_t n = 0; n < notes.entries.size(); ++n) {
    const RestoreComparison::Entry& entry = notes.entries[n];
    d.table.push_back({newPairCode(n), entry.pair.first, entry.pair.second,
                       static_cast<std::uint32_t>(entry.enteredAt)});
  }
  d.endsOpen = notes.end.pairOpen;
  d.endsOpenFirst = notes.end.openFirst;
}

std::size_t decodingTable(const Decoding& d, std::uint32_t* out) {
  for (const DecoderEntry& entry : d.table) {
    putDecoderEntry(entry, out);
    out += decoderEntry::kLayout.words;
  }
  return d.table.size();
}

namespace {

// Steps `cursor` on to byte `end`, one decoderStep record at `out` for each
// byte from `from` on; gives back the end of the records.
std::uint32_t* putDecoderSteps(StepCursor& cursor, const unsigned char* bytes, std::size_t from,
                               std::size_t end, std::uint32_t* out) {
  namespace f = decoderStep;
  while (cursor.at() < end) {
    const std::size_t i = cursor.at();
    const std::size_t written = cursor.written();
    const reference::DecodedByte step = cursor.next();
    if (i < from) {
      continue;
    }
    const bool hasPair = step.kind == ByteKind::kClose || step.kind == ByteKind::kCode;
    const unsigned flags = (hasPair ? kHasPair : 0u) | (step.gotCode ? kCodeGiven : 0u) |
                           (step.dropped ? kDropped : 0u) |
                           (cursor.decoder().pairOpen ? kOpenAfter : 0u);
    Record(out, f::kLayout)
        .put(f::kByte, bytes[i])
        .put(f::kKind, static_cast<unsigned>(step.kind))
        .put(f::kFlags, flags)
        .put(f::kFirst, step.pair.first)
        .put(f::kSecond, step.pair.second)
        .put(f::kCode, step.gotCode ? step.code : 0u)
        .put(f::kDropped, step.droppedFirst)
        .put(f::kOpen, cursor.decoder().openFirst)
        .put(f::kOut, static_cast<std::uint32_t>(written));
    out += f::kLayout.words;
  }
  return out;
}

}  // namespace

std::size_t decodingSteps(const Decoding& d, std::size_t from, std::size_t count,
                          std::uint32_t* out) {
  if (from >= d.inputSize) {
    return 0;
  }
  const std::size_t end = windowEnd(from, count, d.inputSize);
  const std::size_t markAt = from / kIndexStride * kIndexStride;
  StepCursor cursor(d.input, markAt, d.index[from / kIndexStride], d.table);
  putDecoderSteps(cursor, d.input, from, end, out);
  return end - from;
}

std::size_t encodingDecoderSteps(const Encoding& e, std::size_t from, std::size_t count,
                                 std::uint32_t* out) {
  if (from >= e.pairCount()) {
    return 0;
  }
  const std::size_t at = e.itemAt(from);
  const std::size_t end = e.itemAt(windowEnd(from, count, e.pairCount()));
  // Between two items no pair is open, and the decoder's table holds the
  // entries it made before the item's first byte.
  std::size_t entries = 0;
  while (entries < e.decoderTable.size() && e.decoderTable[entries].at < at) {
    ++entries;
  }
  const DecodingMark mark{static_cast<std::uint32_t>(2 * from), static_cast<std::uint8_t>(entries),
                          false, 0};
  StepCursor cursor(e.items(), at, mark, e.decoderTable);
  putDecoderSteps(cursor, e.items(), at, end, out);
  return end - at;
}

std::uint64_t comparisons(const Encoding& e) {
  std::uint64_t total = 0;
  for (std::size_t n = 0; n < e.table.size(); ++n) {
    total += n;                                         // the pair that made entry n, not found
    total += std::uint64_t{e.table[n].uses} * (n + 1);  // each code found at entry n
  }
  const std::size_t literals = e.literalPairs();
  const std::size_t afterFull = literals > kCodeCount ? literals - kCodeCount : 0;
  return total + std::uint64_t{afterFull} * kCodeCount;  // every entry, none found
}

}  // namespace paircode::web
