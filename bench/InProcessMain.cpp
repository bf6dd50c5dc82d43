// paircode_inprocess: the fast coder timed inside the program, so that no
// start-up counts: for the same figures from a native build and from the
// WebAssembly one (under node), side by side.
//
//   paircode_inprocess [--kernel=NAME] [--phrase=base64|english]
//                      [--phrase-bytes=N] [--text-folder=PATH] [--rounds=N]
//
// Each round compresses the phrase and restores it into the same string, as
// the dialogue does, and is timed on its own. Prints one line per round, then
// the fastest of them: kernel, phrase, bytes, milliseconds to compress and to
// restore, and the compressed size, which the builds must agree on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Phrases.h"
#include "coder/KernelList.h"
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
  std::size_t compressedSize = 0;
  std::string restored;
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
    std::printf("round %d %s %s %zu compress %.2f ms restore %.2f ms compressed %zu\n", round + 1,
                chosen->name, kind.c_str(), phrase.size(), compressMs, restoreMs,
                compressed.size());
  }
  std::printf("best %s %s %zu compress %.2f ms restore %.2f ms compressed %zu\n", chosen->name,
              kind.c_str(), phrase.size(), bestCompress, bestRestore, compressedSize);
  return 0;
}
