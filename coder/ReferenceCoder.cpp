#include "coder/ReferenceCoder.h"

#include "coder/PairTable.h"

namespace paircode::reference {
namespace {

bool isCode(unsigned char byte) {
  return (byte & kCodeBit) != 0;
}

}  // namespace

std::string compressPhrase(std::string_view phrase) {
  // 1. If the phrase's length is odd, append one space.
  std::string padded(phrase);
  if (padded.size() % 2 != 0) {
    padded += kPadCharacter;
  }

  // 2. Reset a table and start with an empty output.
  PairTable table;
  table.reset();
  std::string out;

  // 3. For i = 0, 2, 4, ... take the pair (phrase[i], phrase[i + 1]).
  for (std::size_t i = 0; i < padded.size(); i += 2) {
    const auto first = static_cast<unsigned char>(padded[i]);
    const auto second = static_cast<unsigned char>(padded[i + 1]);

    // If the table finds the pair, append its code byte.
    if (const auto code = table.findCode(first, second)) {
      out += static_cast<char>(*code);
      continue;
    }

    // Otherwise the pair is new. Only 7-bit characters can be written as
    // literals, since the decoder takes any other byte for a code. A pair
    // that was found holds none (only new pairs enter the table), so the
    // first byte of 0x80 or above in the phrase is always met here.
    if (isCode(first)) {
      throw UncodableByte(i + 1, first);
    }
    if (isCode(second)) {
      throw UncodableByte(i + 2, second);
    }

    // Add it to the table (a full table stays as it is, and the pair then
    // gets no code), then append its first character and its second.
    table.add(first, second);
    out += static_cast<char>(first);
    out += static_cast<char>(second);
  }

  // 4. Give back the output.
  return out;
}

std::string uncompressPhrase(std::string_view compressed) {
  // 1. Reset a table, start with an empty output, and note that no pair is
  //    open. The open pair's state is kept apart from its character, so that
  //    a NUL literal opens a pair like any other.
  PairTable table;
  table.reset();
  std::string out;
  bool pairOpen = false;
  unsigned char openFirst = 0;

  // 2. For each byte b of the compressed phrase, in order:
  for (const char c : compressed) {
    const auto b = static_cast<unsigned char>(c);

    // If b has its top bit set, it is a code. If the table finds its pair,
    // append the pair's first character and then its second, and close the
    // open pair if there is one. If not, append nothing and leave the open
    // pair as it is.
    if (isCode(b)) {
      if (const auto pair = table.findPair(b)) {
        out += static_cast<char>(pair->first);
        out += static_cast<char>(pair->second);
        pairOpen = false;
      }
      continue;
    }

    // Otherwise b is a literal: append it. If no pair is open, b opens one.
    // Otherwise b is the open pair's second character: add the pair to the
    // table without looking it up first, and close it.
    out += static_cast<char>(b);
    if (!pairOpen) {
      openFirst = b;
      pairOpen = true;
    } else {
      table.add(openFirst, b);
      pairOpen = false;
    }
  }

  // 3. Give back the output. A pair still open is dropped; its character
  //    stays in the output.
  return out;
}

}  // namespace paircode::reference
