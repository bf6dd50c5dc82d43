// The byte shuffles that the vector kernels' writers use, eight pairs or
// eight compressed bytes at a time: for each of the 256 ways that eight pairs
// can have codes, or eight bytes be codes, where each byte of the result comes
// from. They are worked out once, when compiling, and shared by the kernels
// whose shuffle takes a table of sixteen indexes (x86's pshufb, WebAssembly's
// swizzle).
//
// An index of kZeroByte gives a zero byte in both: pshufb zeroes a byte whose
// index has its top bit set, and swizzle one whose index is 16 or more.
#ifndef PAIRCODE_CODER_SHUFFLETABLES_H
#define PAIRCODE_CODER_SHUFFLETABLES_H

namespace paircode {

inline constexpr unsigned char kZeroByte = 0x80;

// The encoder's items. Bit j of the row's number is set where pair j has a
// code; the sixteen source bytes are the eight pairs, each coded pair's first
// character already replaced by its code. The row drops the second character
// of each coded pair.
struct ItemShuffles {
  alignas(16) unsigned char from[256][16];  // where each byte of the items comes from
  unsigned char length[256];                // how many bytes the items take
};

constexpr ItemShuffles makeItemShuffles() {
  ItemShuffles shuffles{};
  for (int coded = 0; coded < 256; ++coded) {
    int out = 0;
    for (int pair = 0; pair < 8; ++pair) {
      shuffles.from[coded][out++] = static_cast<unsigned char>(2 * pair);
      if ((coded >> pair & 1) == 0) {
        shuffles.from[coded][out++] = static_cast<unsigned char>(2 * pair + 1);
      }
    }
    shuffles.length[coded] = static_cast<unsigned char>(out);
    while (out < 16) {
      shuffles.from[coded][out++] = kZeroByte;  // overwritten by the next items
    }
  }
  return shuffles;
}

inline constexpr ItemShuffles kItemShuffles = makeItemShuffles();

// The decoder's halves. Bit j of the row's number is set where compressed
// byte j is a code. `gather` picks the codes out of the eight bytes, in order;
// `literals` and `pairs` place each literal, and each byte of the codes'
// pairs (laid end to end, two bytes a code), where it lands in the output, a
// zero byte elsewhere, so that OR-ing the two gives the output.
struct ExpandShuffles {
  alignas(16) unsigned char gather[256][16];    // where each code comes from
  alignas(16) unsigned char literals[256][16];  // where each output byte's literal comes from
  alignas(16) unsigned char pairs[256][16];     // where each output byte's pair byte comes from
  unsigned char codeCount[256];
};

constexpr ExpandShuffles makeExpandShuffles() {
  ExpandShuffles shuffles{};
  for (int codes = 0; codes < 256; ++codes) {
    int gathered = 0;
    int out = 0;
    for (int byte = 0; byte < 8; ++byte) {
      if ((codes >> byte & 1) == 0) {
        shuffles.literals[codes][out] = static_cast<unsigned char>(byte);
        shuffles.pairs[codes][out++] = kZeroByte;
        continue;
      }
      shuffles.gather[codes][gathered] = static_cast<unsigned char>(byte);
      for (int half = 0; half < 2; ++half) {
        shuffles.literals[codes][out] = kZeroByte;
        shuffles.pairs[codes][out++] = static_cast<unsigned char>(2 * gathered + half);
      }
      ++gathered;
    }
    shuffles.codeCount[codes] = static_cast<unsigned char>(gathered);
    for (int rest = gathered; rest < 16; ++rest) {
      shuffles.gather[codes][rest] = kZeroByte;
    }
    for (; out < 16; ++out) {
      shuffles.literals[codes][out] = kZeroByte;
      shuffles.pairs[codes][out] = kZeroByte;
    }
  }
  return shuffles;
}

inline constexpr ExpandShuffles kExpandShuffles = makeExpandShuffles();

}  // namespace paircode

#endif  // PAIRCODE_CODER_SHUFFLETABLES_H
