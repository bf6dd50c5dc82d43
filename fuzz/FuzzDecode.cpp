// Fuzz target: the input is a compressed phrase that the encoder may never
// have made.
//
// Decoding must finish, give at most two bytes of output for each input byte,
// and give only 7-bit characters, since a code only ever stands for a pair of
// literals. Its output must also match a second decoder written here straight
// from the format, which numbers the literal pairs instead of keeping a table,
// and the reference coder's; and on each kernel that the processor runs,
// decoded into a string that already holds bytes, the same.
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

using paircode::isCode;
using paircode::kFirstCode;

// The codes, one for each of the first literal pairs read.
constexpr std::size_t kCodeCount = paircode::kCodeCount;

// The k-th literal pair read (k < kCodeCount) is the pair of code 0x80 + k. A
// code not given out yet stands for nothing; a literal left without its second
// character at the end is kept in the output but pairs with nothing.
std::string referenceDecode(std::string_view compressed) {
  std::string pairs;  // the coded pairs, two characters each, in code order
  std::string out;
  bool open = false;
  char openFirst = 0;
  for (const char c : compressed) {
    const auto byte = static_cast<unsigned char>(c);
    if (isCode(byte)) {
      const auto index = static_cast<std::size_t>(byte - kFirstCode);
      if (2 * index < pairs.size()) {
        out.append(pairs, 2 * index, 2);
        open = false;
      }
    } else if (!open) {
      out += c;
      openFirst = c;
      open = true;
    } else {
      out += c;
      if (pairs.size() < 2 * kCodeCount) {
        pairs += openFirst;
        pairs += c;
      }
      open = false;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view compressed(reinterpret_cast<const char*>(data), size);
  const std::string restored = paircode::uncompressPhrase(compressed);
  PAIRCODE_CHECK(restored.size() <= 2 * size);
  for (const char c : restored) {
    PAIRCODE_CHECK(!isCode(static_cast<unsigned char>(c)));
  }
  PAIRCODE_CHECK(restored == referenceDecode(compressed));
  PAIRCODE_CHECK(restored == paircode::reference::uncompressPhrase(compressed));
  // Into a string that already holds bytes, as the program restores into the
  // phrase's storage: one as long as the result, and one half as long, which
  // must grow.
  static const std::vector<paircode::Coder> kCoders = [] {
    std::vector<paircode::Coder> coders = {paircode::fastCoder()};
    for (const paircode::Kernel* kernel : paircode::runnableKernels())
      coders.push_back(paircode::detail::fastCoderOn(*kernel));
    return coders;
  }();
  for (const std::size_t held : {restored.size(), restored.size() / 2}) {
    for (const paircode::Coder& coder : kCoders) {
      std::string into(held, '#');
      coder.uncompress(compressed, into);
      PAIRCODE_CHECK(into == restored);
    }
  }
  return 0;
}
