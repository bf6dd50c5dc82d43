// Fuzz target: the input is a phrase.
//
// A phrase with a byte of 0x80 or above must be refused, naming its first such
// byte. A phrase the coder accepts must compress to items that a reader who
// knows only the format can check against the padded phrase: every literal
// pair is the pair at that place, every code stands for a pair written as
// literals earlier in the same compressed phrase and is that place's pair, and
// a pair that already has a code is never written as literals again. The
// compressed phrase is never longer than the padded phrase, and decoding it
// gives back the padded phrase. The fast coder, on each kernel that the
// processor runs and on the one the program chooses, and the reference coder
// must give the same bytes and refuse the same byte.
//
// So that every input also exercises the round trip, a refused phrase is tried
// again with the top bit of each byte cleared.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "coder/Format.h"
#include "coder/KernelList.h"
#include "coder/PairCodec.h"
#include "coder/PairCodecWith.h"
#include "coder/ReferenceCoder.h"
#include "fuzz/FuzzCheck.h"

namespace {

using paircode::Coder;
using paircode::isCode;
using paircode::kFirstCode;

// The fast coder as the program runs it, and on each kernel that the
// processor runs; the reference coder is what they are held to.
const std::vector<Coder>& fastCoders() {
  static const std::vector<Coder> kCoders = [] {
    std::vector<Coder> coders = {paircode::fastCoder()};
    for (const paircode::Kernel* kernel : paircode::runnableKernels())
      coders.push_back(paircode::detail::fastCoderOn(*kernel));
    return coders;
  }();
  return kCoders;
}

// The codes, one for each of the first literal pairs written.
constexpr std::size_t kCodeCount = paircode::kCodeCount;

std::string padded(std::string_view phrase) {
  std::string out(phrase);
  if (out.size() % 2 != 0) {
    out += paircode::kPadCharacter;
  }
  return out;
}

// Reads the compressed phrase item by item against the padded phrase.
void checkItems(const std::string& padded, const std::string& compressed) {
  // The pairs written as literals so far that got a code, oldest first.
  std::vector<std::string> coded;
  std::size_t at = 0;  // offset in the padded phrase
  std::size_t i = 0;   // offset in the compressed phrase
  while (i < compressed.size()) {
    PAIRCODE_CHECK(at + 2 <= padded.size());
    const std::string pair = padded.substr(at, 2);
    const auto byte = static_cast<unsigned char>(compressed[i]);
    if (isCode(byte)) {
      const auto index = static_cast<std::size_t>(byte - kFirstCode);
      PAIRCODE_CHECK(index < coded.size());
      PAIRCODE_CHECK(coded[index] == pair);
      i += 1;
    } else {
      PAIRCODE_CHECK(i + 2 <= compressed.size());
      PAIRCODE_CHECK(!isCode(static_cast<unsigned char>(compressed[i + 1])));
      PAIRCODE_CHECK(compressed.compare(i, 2, pair) == 0);
      for (const std::string& earlier : coded) {
        PAIRCODE_CHECK(earlier != pair);  // it had a code and should have used it
      }
      if (coded.size() < kCodeCount) {
        coded.push_back(pair);
      }
      i += 2;
    }
    at += 2;
  }
  PAIRCODE_CHECK(at == padded.size());
}

void checkAccepted(std::string_view phrase) {
  const std::string compressed = paircode::reference::compressPhrase(phrase);
  const std::string expected = padded(phrase);
  PAIRCODE_CHECK(compressed.size() <= expected.size());
  checkItems(expected, compressed);
  PAIRCODE_CHECK(paircode::reference::uncompressPhrase(compressed) == expected);
  PAIRCODE_CHECK(paircode::uncompressPhrase(compressed) == expected);
  for (const Coder& coder : fastCoders()) {
    PAIRCODE_CHECK(coder.compress(phrase) == compressed);
    PAIRCODE_CHECK(paircode::uncompressed(coder, compressed) == expected);
  }
}

// Whether `compress` refuses `phrase` for the byte at `firstHigh`, and for
// nothing else.
template <typename Compress>
bool refusesAt(Compress compress, std::string_view phrase, std::size_t firstHigh) {
  try {
    (void)compress(phrase);
  } catch (const paircode::UncodableByte& e) {
    return e.position() == firstHigh + 1 &&
           e.value() == static_cast<unsigned char>(phrase[firstHigh]);
  }
  return false;
}

void checkRefused(std::string_view phrase, std::size_t firstHigh) {
  PAIRCODE_CHECK(refusesAt(paircode::reference::compressPhrase, phrase, firstHigh));
  for (const Coder& coder : fastCoders()) {
    PAIRCODE_CHECK(refusesAt([&coder](std::string_view text) { return coder.compress(text); },
                             phrase, firstHigh));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view phrase(reinterpret_cast<const char*>(data), size);
  std::size_t firstHigh = 0;
  while (firstHigh < size && !isCode(data[firstHigh])) {
    ++firstHigh;
  }
  if (firstHigh == size) {
    checkAccepted(phrase);
    return 0;
  }
  checkRefused(phrase, firstHigh);
  std::string sevenBit(phrase);
  for (char& c : sevenBit) {
    c = static_cast<char>(c & 0x7F);
  }
  checkAccepted(sevenBit);
  return 0;
}
