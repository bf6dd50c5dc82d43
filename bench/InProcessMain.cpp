// paircode_inprocess: the fast coder timed inside the program, so that no
// start-up counts: for the same figures from a native build and from the
// WebAssembly one (under node), side by side.
//
//   paircode_inprocess [--kernel=NAME] [--phrase=base64|english]
//                      [--phrase-bytes=N] [--text-folder=PATH] [--rounds=N]
//                      [--noted]
//
// Each round compresses the phrase and restores it into the same string, as
// the dialogue does, and is timed on its own. Prints one line per round, then
// the fastest of them: kernel, phrase, bytes, milliseconds to compress and to
// restore, and the compressed size, which the builds must agree on. With
// --noted, each round also times the page's one pass (compressPhraseInPlace:
// compressing over a copy of the phrase, made before the clock starts, with
// the index marks, the table and the restored phrase's check), as "noted".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Phrases.h"
#include "coder/KernelList.h"
#include "coder/NotedCodec.h"
#include "coder/PairCodecWith.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* valueOf(const char* argument, const char* flag) {
  const std::size_t length = std::strlen(flag);
  return std::strncmp(argument, flag, length) == 0 ? argument + length : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kernel = paircode::chosenKernel().name;
  std::string kind = "base64";
  std::size_t bytes = 8u << 20;
  std::string folder = "/usr/share/common-licenses";
  int rounds = 5;
  bool noted = false;
  for (int i = 1; i < argc; ++i) {
    if (const char* kernelValue = valueOf(argv[i], "--kernel=")) {
      kernel = kernelValue;
    } else if (const char* kindValue = valueOf(argv[i], "--phrase=")) {
      kind = kindValue;
    } else if (const char* bytesValue = valueOf(argv[i], "--phrase-bytes=")) {
      bytes = static_cast<std::size_t>(std::strtoull(bytesValue, nullptr, 10));
    } else if (const char* folderValue = valueOf(argv[i], "--text-folder=")) {
      folder = folderValue;
    } else if (const char* roundsValue = valueOf(argv[i], "--rounds=")) {
      rounds = std::max(1, std::atoi(roundsValue));
    } else if (std::strcmp(argv[i], "--noted") == 0) {
      noted = true;
    } else {
      std::fprintf(stderr, "paircode_inprocess: unknown argument %s\n", argv[i]);
      return 2;
    }
  }

  const paircode::Kernel* chosen = nullptr;
  for (const paircode::Kernel* runnable : paircode::runnableKernels()) {
    if (kernel == runnable->name) {
      chosen = runnable;
    }
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "paircode_inprocess: this processor does not run kernel %s\n",
                 kernel.c_str());
    return 2;
  }
  const std::string phrase = kind == "english" ? paircode::bench::englishPhrase(folder, bytes)
                                               : paircode::bench::worstPhrase(bytes);
  if (phrase.empty() || (kind != "english" && kind != "base64")) {
    std::fprintf(stderr, "paircode_inprocess: no %s phrase\n", kind.c_str());
    return 2;
  }

  const paircode::Coder coder = paircode::detail::fastCoderOn(*chosen);
  double bestCompress = 1e300;
  double bestRestore = 1e300;
  double bestNoted = 1e300;
  std::size_t compressedSize = 0;
  std::string restored;
  std::string copy;
  for (int round = 0; round < rounds; ++round) {
    Clock::time_point start = Clock::now();
    const std::string compressed = coder.compress(phrase);
    const double compressMs = millisecondsSince(start);
    start = Clock::now();
    coder.uncompress(compressed, restored);
    const double restoreMs = millisecondsSince(start);
    if (restored.compare(0, phrase.size(), phrase) != 0) {
      std::fprintf(stderr, "paircode_inprocess: the phrase did not come back\n");
      return 1;
    }
    compressedSize = compressed.size();
    bestCompress = std::min(bestCompress, compressMs);
    bestRestore = std::min(bestRestore, restoreMs);
    std::printf("round %d %s %s %zu compress %.2f ms restore %.2f ms compressed %zu", round + 1,
                chosen->name, kind.c_str(), phrase.size(), compressMs, restoreMs,
                compressed.size());
    if (noted) {
      copy.assign(phrase);
      copy += ' ';  // the pad's room
      paircode::CompressionNotes notes;
      paircode::RestoreComparison check;
      start = Clock::now();
      const std::size_t size = paircode::detail::compressPhraseInPlaceWith(
          *chosen, reinterpret_cast<unsigned char*>(&copy[0]), phrase.size(), 4096, notes, check);
      const double notedMs = millisecondsSince(start);
      if (size != compressed.size() || copy.compare(0, size, compressed) != 0 || !check.matches) {
        std::fprintf(stderr, "\npaircode_inprocess: the noted pass differs\n");
        return 1;
      }
      bestNoted = std::min(bestNoted, notedMs);
      std::printf(" noted %.2f ms", notedMs);
    }
    std::printf("\n");
  }
  std::printf("best %s %s %zu compress %.2f ms restore %.2f ms compressed %zu", chosen->name,
              kind.c_str(), phrase.size(), bestCompress, bestRestore, compressedSize);
  if (noted) {
    std::printf(" noted %.2f ms", bestNoted);
  }
  std::printf("\n");
  return 0;
}
