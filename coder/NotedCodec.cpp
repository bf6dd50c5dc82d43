// The noted coder: the fast coder's own batches (coder/PairCodecParts.h),
// with what each batch did read from what it wrote.
#include "coder/NotedCodec.h"

#include <algorithm>
#include <cstring>

#include "coder/KernelList.h"
#include "coder/PairCodecWith.h"

namespace paircode {
namespace {

using detail::kLookupBatch;

// Whether the `size` bytes at `a` and at `b` are the same: eight at a time,
// with no branch on what they hold, where the libraries of some targets
// compare one byte at a time.
bool sameBytes(const char* a, const char* b, std::size_t size) {
  std::uint64_t differ = 0;
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    std::uint64_t x[4];
    std::uint64_t y[4];
    std::memcpy(x, a + i, 32);
    std::memcpy(y, b + i, 32);
    differ |= (x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3]);
  }
  for (; i + 8 <= size; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    differ |= x ^ y;
  }
  for (; i < size; ++i) {
    differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return differ == 0;
}

// The entries that a batch of pairs from `pair` on entered, read from its
// `items`: its first literal pairs, while the table had codes left. Called
// only for a batch in which the table grew, at most kCodeCount batches in all.
void noteEntries(const unsigned char* items, std::size_t pair, const PairTable& table,
                 CompressionNotes& notes) {
  const TableColumns columns = table.columns();
  std::size_t at = 0;
  while (notes.entries.size() < static_cast<std::size_t>(table.size())) {
    if (isCode(items[at])) {
      ++at;
    } else {
      const std::size_t n = notes.entries.size();
      notes.entries.push_back({Pair{columns.first[n], columns.second[n]}, pair});
      at += 2;
    }
    ++pair;
  }
}

}  // namespace

RestoreCheck::RestoreCheck(const Kernel& kernel, std::string_view expected)
    : expected_(expected), out_{batch_}, decoding_{out_, table_, kernel, std::nullopt, &notes_} {
  table_.reset();
}

// The plain decoder's loop (uncompressPhraseWith), each batch written over
// the one before and compared there.
void RestoreCheck::feed(std::string_view compressed) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(compressed.data());
  std::size_t at = 0;
  while (at < compressed.size() && !table_.full()) {
    decoding_.at = at_ + at;
    at += detail::putWhileTableGrows(decoding_, bytes + at,
                                     std::min(kLookupBatch, compressed.size() - at));
    compare();
  }
  while (at < compressed.size()) {
    const std::size_t length = std::min(kLookupBatch, compressed.size() - at);
    detail::putWithFullTable(decoding_, bytes + at, length);
    compare();
    at += length;
  }
  at_ += compressed.size();
}

void RestoreCheck::compare() {
  matches_ = matches_ && out_.filled <= expected_.size() - restored_ &&
             sameBytes(batch_.data(), expected_.data() + restored_, out_.filled);
  restored_ += out_.filled;
  out_.filled = 0;
}

RestoreComparison RestoreCheck::finish() {
  RestoreComparison result;
  result.restoredSize = restored_;
  result.matches = matches_ && restored_ == expected_.size();
  const TableColumns columns = table_.columns();
  for (int n = 0; n < table_.size(); ++n) {
    result.entries.push_back(
        {Pair{columns.first[n], columns.second[n]}, notes_.enteredAt[n], notes_.uses[n]});
  }
  return result;
}

std::size_t compressPhraseInPlace(unsigned char* phrase, std::size_t size, std::size_t stride,
                                  CompressionNotes& notes, RestoreComparison& restored) {
  return detail::compressPhraseInPlaceWith(chosenKernel(), phrase, size, stride, notes, restored);
}

RestoreComparison restoreAndCompare(std::string_view compressed, std::string_view expected) {
  return detail::restoreAndCompareWith(chosenKernel(), compressed, expected);
}

std::string uncompressPhraseNoted(std::string_view compressed, std::size_t stride,
                                  DecodingNotes& notes) {
  return detail::uncompressPhraseNotedWith(chosenKernel(), compressed, stride, notes);
}

namespace detail {

// Each batch's items are written into a batch's room of their own, checked
// there against the pairs they stand for while those are still in the phrase,
// and then copied over the phrase, where they never reach past the batch's
// own pairs (no item is longer than its pair). Each batch is cut at the next
// mark, so that a mark is where a batch starts: with a stride that is a whole
// number of batches, the batches are the plain coder's, but for the padded
// last pair, which goes with the batch before it.
std::size_t compressPhraseInPlaceWith(const Kernel& kernel, unsigned char* phrase, std::size_t size,
                                      std::size_t stride, CompressionNotes& notes,
                                      RestoreComparison& restored) {
  const std::size_t paddedSize = size + size % 2;
  if (size % 2 != 0) {
    phrase[size] = static_cast<unsigned char>(kPadCharacter);  // E1
  }
  const std::size_t pairCount = paddedSize / 2;
  notes.marks.clear();
  notes.entries.clear();
  notes.marks.reserve(pairCount / stride + 1);
  PairTable table;
  table.reset();
  std::string batch;
  Output items{batch};
  RestoreCheck check(kernel, {reinterpret_cast<const char*>(phrase), paddedSize});

  std::size_t written = 0;
  for (std::size_t pair = 0; pair < pairCount;) {
    const std::size_t nextMark = (pair / stride + 1) * stride;
    const std::size_t count = std::min({kLookupBatch, pairCount - pair, nextMark - pair});
    // The pad is no byte of the phrase, and always codable.
    requireCodable(phrase + 2 * pair, std::min(2 * count, size - 2 * pair), 2 * pair);
    if (pair % stride == 0) {
      notes.marks.push_back(written);
    }
    const int sizeBefore = table.size();
    items.filled = 0;
    putPairs(items, table, kernel, phrase + 2 * pair, count);
    const auto* itemBytes = reinterpret_cast<const unsigned char*>(batch.data());
    if (table.size() != sizeBefore) {
      noteEntries(itemBytes, pair, table, notes);
    }
    check.feed({batch.data(), items.filled});
    std::memcpy(phrase + written, itemBytes, items.filled);
    written += items.filled;
    pair += count;
  }
  restored = check.finish();
  return written;
}

RestoreComparison restoreAndCompareWith(const Kernel& kernel, std::string_view compressed,
                                        std::string_view expected) {
  RestoreCheck check(kernel, expected);
  check.feed(compressed);
  return check.finish();
}

// The plain decoder's loop (uncompressPhraseWith), each batch cut at the next
// mark. While the table grows the fast decoder keeps the open pair; once it
// is full, each code closes whatever is open and each literal opens or
// closes a pair, so the state before byte `to` is read back from the bytes:
// the literals after the last code, or after the last point whose state is
// known, which each reading moves on to `to`.
std::string uncompressPhraseNotedWith(const Kernel& kernel, std::string_view compressed,
                                      std::size_t stride, DecodingNotes& notes) {
  std::string restored;
  restored.reserve(2 * compressed.size() + kExpandSlack);
  PairTable table;
  table.reset();
  Output out{restored};
  DecoderNotes decoderNotes;
  Decoding decoding{out, table, kernel, std::nullopt, &decoderNotes};
  const auto* bytes = reinterpret_cast<const unsigned char*>(compressed.data());
  notes.marks.clear();
  notes.marks.reserve(compressed.size() / stride + 1);

  std::size_t knownAt = 0;  // once the table is full: a byte whose state is `known`
  DecodingNotes::State known{};
  const auto stateAt = [&](std::size_t to) {
    DecodingNotes::State state{out.filled, table.size(), false, 0};
    if (!table.full()) {
      state.pairOpen = decoding.openFirst.has_value();
      state.openFirst = decoding.openFirst.value_or(0);
      return state;
    }
    std::size_t from = to;
    while (from > knownAt && !isCode(bytes[from - 1])) {
      --from;
    }
    const std::size_t literals = to - from;
    const bool openBefore = from == knownAt && known.pairOpen;
    state.pairOpen = (literals + (openBefore ? 1 : 0)) % 2 == 1;
    state.openFirst = literals > 0 ? bytes[to - 1] : known.openFirst;
    knownAt = to;
    known = state;
    return state;
  };

  std::size_t at = 0;
  while (at < compressed.size()) {
    if (at % stride == 0) {
      notes.marks.push_back(stateAt(at));
    }
    const std::size_t nextMark = (at / stride + 1) * stride;
    const std::size_t length = std::min({kLookupBatch, compressed.size() - at, nextMark - at});
    if (!table.full()) {
      decoding.at = at;
      at += putWhileTableGrows(decoding, bytes + at, length);
      if (table.full()) {
        knownAt = at;  // it filled on a literal that closed the open pair
        known = {out.filled, table.size(), false, 0};
      }
    } else {
      putWithFullTable(decoding, bytes + at, length);
      at += length;
    }
  }
  notes.end = stateAt(compressed.size());
  out.done();
  notes.entries.clear();
  const TableColumns columns = table.columns();
  for (int n = 0; n < table.size(); ++n) {
    notes.entries.push_back({Pair{columns.first[n], columns.second[n]}, decoderNotes.enteredAt[n],
                             decoderNotes.uses[n]});
  }
  return restored;
}

}  // namespace detail
}  // namespace paircode
