// The sessions of Sessions.h, their cursors and their one pass each.
#include "web/Sessions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "coder/Format.h"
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

// The entries that the encoder's lookup, one at a time from the oldest,
// examined for an item, `literals` the literal pairs before it: a code with
// index i is found after i + 1, and a pair not in the table was compared with
// every entry there was, the n-th new pair with n, once the table filled with
// all.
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
  // The n-th new pair cost n, each later use of entry i cost i + 1, each pair
  // written literally after the table filled cost every entry.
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
// follow.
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
    const reference::DecodedByte step = cursor.next();
    if (StepCursor::gaveCode(step)) {
      e.decoderTable.push_back(
          {step.code, step.pair.first, step.pair.second, static_cast<std::uint32_t>(at)});
    }
  }
  e.decoderTableMade = true;
  return e.decoderTable;
}

// Byte `b`'s step as a decoderStep record at `out`, `after` the decoder after
// it and `written` where its characters start in the output.
void putDecodedStep(const reference::DecodedByte& step, unsigned char b,
                    const reference::Decoder& after, std::size_t written, std::uint32_t* out) {
  namespace f = decoderStep;
  const bool hasPair = step.kind == ByteKind::kClose || step.kind == ByteKind::kCode;
  const unsigned flags = (hasPair ? kHasPair : 0u) | (step.gotCode ? kCodeGiven : 0u) |
                         (step.dropped ? kDropped : 0u) | (after.pairOpen ? kOpenAfter : 0u);
  Record(out, f::kLayout)
      .put(f::kByte, b)
      .put(f::kKind, static_cast<unsigned>(step.kind))
      .put(f::kFlags, flags)
      .put(f::kFirst, step.pair.first)
      .put(f::kSecond, step.pair.second)
      .put(f::kCode, step.gotCode ? step.code : 0u)
      .put(f::kDropped, step.droppedFirst)
      .put(f::kOpen, after.openFirst)
      .put(f::kOut, static_cast<std::uint32_t>(written));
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

}  // namespace

Encoding::~Encoding() {
  std::free(padded);
}

ItemCursor Encoding::cursorAt(std::size_t pair) const {
  ItemCursor cursor(items(), pair / kIndexStride * kIndexStride, index[pair / kIndexStride]);
  cursor.skipTo(pair);
  return cursor;
}

std::size_t Encoding::itemAt(std::size_t pair) const {
  return pair < pairCount() ? cursorAt(pair).at() : compressed.size();
}

Decoding::~Decoding() {
  std::free(input);
}

void encode(Encoding& e, std::size_t size) {
  e.phraseSize = size;
  e.compressed = paircode::compressPhrase(textOf(e.padded, size));
  e.paddedSize = size + size % 2;
  if (size % 2 != 0) {
    e.padded[size] = paircode::kPadCharacter;
  }
  readItems(e);
}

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
    const std::size_t k = cursor.pair();
    const Item item = cursor.next();
    Record(out, f::kLayout)
        .put(f::kFirst, e.padded[2 * k])
        .put(f::kSecond, e.padded[2 * k + 1])
        .put(f::kKind, static_cast<unsigned>(item.kind))
        .put(f::kCode, item.code)
        .put(f::kAt, static_cast<std::uint32_t>(item.at));
    out += f::kLayout.words;
  }
  return end - from;
}

std::size_t encodingTable(const Encoding& e, std::uint32_t* out) {
  namespace f = tableEntry;
  for (const TableEntry& entry : e.table) {
    Record(out, f::kLayout)
        .put(f::kCode, entry.code)
        .put(f::kFirst, entry.first)
        .put(f::kSecond, entry.second)
        .put(f::kFirstPair, entry.firstPair)
        .put(f::kUses, entry.uses);
    out += f::kLayout.words;
  }
  return e.table.size();
}

std::size_t encodingDecoderTable(Encoding& e, std::uint32_t* out) {
  const std::vector<DecoderEntry>& table = decoderTableOf(e);
  for (const DecoderEntry& entry : table) {
    putDecoderEntry(entry, out);
    out += decoderEntry::kLayout.words;
  }
  return table.size();
}

bool encodingStepAt(Encoding& e, std::size_t pair, std::uint32_t* out) {
  if (pair >= e.pairCount()) {
    return false;
  }
  ItemCursor cursor = e.cursorAt(pair);
  const std::size_t literals = cursor.literals();
  const Item item = cursor.next();
  const std::vector<DecoderEntry>& table = decoderTableOf(e);
  std::size_t decoderBefore = 0;
  while (decoderBefore < table.size() && table[decoderBefore].at < item.at) {
    ++decoderBefore;
  }
  // The pair from the compressed bytes and the table alone, not from the
  // phrase: a literal pair is its item, a code its entry's pair.
  const bool coded = item.kind == PairKind::kRepeat;
  const TableEntry* entry = coded ? &e.table[item.code - kFirstCode] : nullptr;
  namespace f = stepperPair;
  Record(out, f::kLayout)
      .put(f::kFirst, coded ? entry->first : e.items()[item.at])
      .put(f::kSecond, coded ? entry->second : e.items()[item.at + 1])
      .put(f::kKind, static_cast<unsigned>(item.kind))
      .put(f::kCode, item.code)
      .put(f::kAt, static_cast<std::uint32_t>(item.at))
      .put(f::kComparisons, static_cast<std::uint32_t>(comparisonsOf(item, literals)))
      .put(f::kTableBefore, static_cast<std::uint32_t>(std::min(literals, e.table.size())))
      .put(f::kDecoderTableBefore, static_cast<std::uint32_t>(decoderBefore))
      .put(f::kItemSize, static_cast<std::uint32_t>(item.size));
  out += f::kLayout.words;
  const DecodingMark mark{static_cast<std::uint32_t>(2 * pair),
                          static_cast<std::uint8_t>(decoderBefore), false, 0};
  StepCursor steps(e.items(), item.at, mark, table);
  while (steps.at() < item.at + item.size) {
    const std::size_t i = steps.at();
    const std::size_t written = steps.written();
    const reference::DecodedByte step = steps.next();
    putDecodedStep(step, e.items()[i], steps.decoder(), written, out);
    out += decoderStep::kLayout.words;
  }
  return true;
}

// The whole input through the reference decoder's steps: the index and the
// table, and what is open at the end.
void decode(Decoding& d) {
  d.restored = paircode::uncompressPhrase(textOf(d.input, d.inputSize));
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

std::size_t decodingTable(const Decoding& d, std::uint32_t* out) {
  for (const DecoderEntry& entry : d.table) {
    putDecoderEntry(entry, out);
    out += decoderEntry::kLayout.words;
  }
  return d.table.size();
}

std::size_t decodingSteps(const Decoding& d, std::size_t from, std::size_t count,
                          std::uint32_t* out) {
  if (from >= d.inputSize) {
    return 0;
  }
  namespace f = decoderStep;
  const std::size_t end = windowEnd(from, count, d.inputSize);
  const std::size_t markAt = from / kIndexStride * kIndexStride;
  StepCursor cursor(d.input, markAt, d.index[from / kIndexStride], d.table);
  while (cursor.at() < end) {
    const std::size_t i = cursor.at();
    const std::size_t written = cursor.written();
    const reference::DecodedByte step = cursor.next();
    if (i < from) {
      continue;
    }
    putDecodedStep(step, d.input[i], cursor.decoder(), written, out);
    out += f::kLayout.words;
  }
  return end - from;
}

}  // namespace paircode::web
