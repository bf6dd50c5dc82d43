// Each step stands under the rule of coder/Format.h that it carries out,
// quoted.
#include "coder/ReferenceCoder.h"

#include <optional>

namespace paircode::reference {

namespace {

// The table looked up as PairTable::findCode looks it up, one entry at a time
// from the oldest, with each entry examined counted into `comparisons`: the
// encoder's scan, and the whole of its cost.
std::optional<unsigned char> findCode(const PairTable& table, const Pair pair,
                                      std::size_t& comparisons) {
  const TableColumns columns = table.columns();
  for (int i = 0; i < table.size(); ++i) {
    ++comparisons;
    if (columns.first[i] == pair.first && columns.second[i] == pair.second) {
      return columns.code[i];
    }
  }
  return std::nullopt;
}

}  // namespace

std::string compressPhrase(std::string_view phrase) {
  return compressPhraseWatched(phrase, nullptr);
}

std::string compressPhraseWatched(std::string_view phrase, const PairWatcher& watch) {
  // E1. "A phrase of odd length is padded with one space (0x20); a phrase of
  //     even length, the empty one included, is coded as it is."
  std::string padded(phrase);
  if (padded.size() % 2 != 0) {
    padded += kPadCharacter;
  }

  PairTable table;
  table.reset();
  std::string out;

  // E2. "The padded phrase is cut into pairs at offsets 0, 2, 4, ...; pairs
  //     never overlap."
  for (std::size_t i = 0; i < padded.size(); i += 2) {
    const auto first = static_cast<unsigned char>(padded[i]);
    const auto second = static_cast<unsigned char>(padded[i + 1]);
    std::size_t comparisons = 0;

    // E3. "A pair that has a code is written as that code: one byte, 0x80 to
    //     0xFF."
    if (const auto code = findCode(table, Pair{first, second}, comparisons)) {
      if (watch) {
        watch({i, {first, second}, PairWritten::kCode, *code, comparisons}, table);
      }
      out += static_cast<char>(*code);
      continue;
    }

    // P1. "A byte of 0x80 or above in a phrase cannot be written as a
    //     literal: the decoder would take it for a code (D1). Such a phrase
    //     is refused whole (UncodableByte, for its first such byte), not
    //     coded into something that restores differently."
    // A pair that has a code holds none (only literal pairs get codes), so the
    // first such byte of the phrase is always met here.
    if (isCode(first)) {
      throw UncodableByte(i + 1, first);
    }
    if (isCode(second)) {
      throw UncodableByte(i + 2, second);
    }

    // E4. "Any other pair is written as a literal pair, its first character
    //     and then its second, each 0x00 to 0x7F; while codes remain, it gets
    //     the next one, 0x80 for the first literal pair, 0x81 for the second,
    //     ..."
    // P2. "The table then stops growing: a pair first seen after that is
    //     written as a literal pair wherever it occurs, ..." add() leaves a
    //     full table as it is.
    if (watch) {
      const bool entered = !table.full();
      watch({i,
             {first, second},
             entered ? PairWritten::kNewEntry : PairWritten::kLiteralAfterFull,
             entered ? newPairCode(static_cast<std::size_t>(table.size()))
                     : static_cast<unsigned char>(0),
             comparisons},
            table);
    }
    table.add(first, second);
    out += static_cast<char>(first);
    out += static_cast<char>(second);
  }
  return out;
}

DecodedByte decodeByte(Decoder& decoder, const unsigned char b, std::string& out) {
  PairTable& table = decoder.table;
  DecodedByte step{};

  // D1. "A byte with its top bit set is a code; with it clear, a literal."
  if (isCode(b)) {
    // D2. "A code stands for the pair of the literal pair it was given to.
    //     A code not given out yet stands for nothing: it is skipped."
    const auto pair = table.findPair(b);
    if (!pair) {
      step.kind = ByteKind::kUnknown;
      return step;
    }
    // D3. "A code that stands for a pair writes that pair and closes the
    //     open pair, if there is one; the open pair's character stays in the
    //     output but gets no code."
    out += static_cast<char>(pair->first);
    out += static_cast<char>(pair->second);
    step.kind = ByteKind::kCode;
    step.pair = *pair;
    step.dropped = decoder.pairOpen;
    step.droppedFirst = decoder.openFirst;
    decoder.pairOpen = false;
    return step;
  }

  // D4. "A literal is written out. If no pair is open, it opens one.
  //     Otherwise it closes the open pair, which gets the next code while
  //     codes remain, without being looked up."
  out += static_cast<char>(b);
  if (!decoder.pairOpen) {
    decoder.openFirst = b;
    decoder.pairOpen = true;
    step.kind = ByteKind::kOpen;
    return step;
  }
  const int codesBefore = table.size();
  step.kind = ByteKind::kClose;
  step.pair = Pair{decoder.openFirst, b};
  step.gotCode = table.add(decoder.openFirst, b);
  step.code = newPairCode(static_cast<std::size_t>(codesBefore));
  decoder.pairOpen = false;
  return step;
}

std::string uncompressPhrase(std::string_view compressed) {
  Decoder decoder;
  std::string out;
  for (const char c : compressed) {
    decodeByte(decoder, static_cast<unsigned char>(c), out);
  }

  // D5. "A pair still open at the end is dropped; its character stays in the
  //     output." It is already there: nothing is left to do.
  return out;
}

void uncompressPhraseInto(std::string_view compressed, std::string& restored) {
  std::string().swap(restored);
  restored = uncompressPhrase(compressed);
}

const char* nameOf(ByteKind kind) {
  switch (kind) {
    case ByteKind::kOpen:
      return "open";
    case ByteKind::kClose:
      return "close";
    case ByteKind::kCode:
      return "code";
    case ByteKind::kUnknown:
      return "unknown";
  }
  return "";
}

Coder referenceCoder() {
  return Coder(
      "Reference", kKernelScalar,
      [](const Kernel&, std::string_view phrase) { return compressPhrase(phrase); },
      [](const Kernel&, std::string_view compressed, std::string& restored) {
        uncompressPhraseInto(compressed, restored);
      });
}

}  // namespace paircode::reference
