#include "coder/PairCodec.h"

#include "coder/PairTable.h"

namespace paircode {
namespace {

// A byte with this bit set is a code; with it clear, a literal character.
constexpr unsigned char kCodeBit = 0x80;

bool isCode(unsigned char byte) {
  return (byte & kCodeBit) != 0;
}

std::string describeUncodable(std::size_t position, unsigned char value) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "cannot code byte 0x";
  text += kHex[value >> 4];
  text += kHex[value & 0x0F];
  text += " at position " + std::to_string(position);
  text += ": only 7-bit characters (0x00 to 0x7f) can be coded";
  return text;
}

// The pair at `offset` of the phrase padded to even length.
Pair pairAt(std::string_view phrase, std::size_t offset) {
  const auto first = static_cast<unsigned char>(phrase[offset]);
  const auto second = offset + 1 < phrase.size() ? static_cast<unsigned char>(phrase[offset + 1])
                                                 : static_cast<unsigned char>(kPadCharacter);
  return Pair{first, second};
}

// A pair is written as literals only if both its characters are 7-bit:
// otherwise the decoder would read them as codes.
void requireLiteralPair(Pair pair, std::size_t offset) {
  if (isCode(pair.first)) {
    throw UncodableByte(offset + 1, pair.first);
  }
  if (isCode(pair.second)) {
    throw UncodableByte(offset + 2, pair.second);
  }
}

void appendByte(std::string& out, unsigned char byte) {
  out.push_back(static_cast<char>(byte));
}

}  // namespace

UncodableByte::UncodableByte(std::size_t position, unsigned char value)
    : std::invalid_argument(describeUncodable(position, value)),
      position_(position),
      value_(value) {}

std::string compressPhrase(std::string_view phrase) {
  // Rule: a phrase of odd length is coded as if one pad character followed it.
  const std::size_t paddedLength = phrase.size() + phrase.size() % 2;

  PairTable table;
  table.reset();
  std::string out;
  out.reserve(paddedLength);

  // Rule: pairs are taken at even offsets and never overlap.
  for (std::size_t offset = 0; offset < paddedLength; offset += 2) {
    const Pair pair = pairAt(phrase, offset);

    // Rule: a pair seen before is written as its code.
    if (const auto code = table.findCode(pair.first, pair.second)) {
      appendByte(out, *code);
      continue;
    }

    // Rule: a new pair is entered under the next code (if the table has room)
    // and written as its two literal characters. Only 7-bit pairs ever enter
    // the table, so a found pair needs no check, and the first pair holding a
    // byte of 0x80 or above always lands here.
    requireLiteralPair(pair, offset);
    table.add(pair.first, pair.second);
    appendByte(out, pair.first);
    appendByte(out, pair.second);
  }
  return out;
}

std::string uncompressPhrase(std::string_view compressed) {
  PairTable table;
  table.reset();
  std::string out;
  out.reserve(2 * compressed.size());

  // The first character of a literal pair whose second has not been read yet.
  bool pairOpen = false;
  unsigned char openFirst = 0;

  for (const char c : compressed) {
    const auto byte = static_cast<unsigned char>(c);

    // Rule: a code is written out as its pair. A code not in the table yet
    // stands for nothing and is skipped.
    if (isCode(byte)) {
      if (const auto pair = table.findPair(byte)) {
        appendByte(out, pair->first);
        appendByte(out, pair->second);
        pairOpen = false;
      }
      continue;
    }

    // Rule: literals come in pairs; each closed literal pair is entered under
    // the next code (if the table has room), just as the encoder entered it.
    appendByte(out, byte);
    if (!pairOpen) {
      openFirst = byte;
      pairOpen = true;
    } else {
      table.add(openFirst, byte);
      pairOpen = false;
    }
  }
  // A pair still open at the end is dropped; its character stays in the output.
  return out;
}

}  // namespace paircode
