// paircode_bench [--phrase-bytes=N] [--text-folder=PATH] [--cycle-rounds=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchFlags.h"

namespace paircode::bench {

Flags& flags() {
  // Built on the first call and handed out by reference, so what main stores here is what the
  // benchmarks read later.
  static Flags instance;
  return instance;
}

}  // namespace paircode::bench

int main(int argc, char** argv) {
  using paircode::bench::flags;
  constexpr char kBytes[] = "--phrase-bytes=";
  constexpr char kFolder[] = "--text-folder=";
  constexpr char kRounds[] = "--cycle-rounds=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    // sizeof counts the terminating zero, so the minus one compares and skips the prefix alone: 15
    // characters for --phrase-bytes=.
    if (std::strncmp(argv[i], kBytes, sizeof kBytes - 1) == 0) {
      flags().phraseBytes =
          static_cast<std::size_t>(std::strtoull(argv[i] + sizeof kBytes - 1, nullptr, 10));
    } else if (std::strncmp(argv[i], kFolder, sizeof kFolder - 1) == 0) {
      flags().textFolder = argv[i] + sizeof kFolder - 1;
    } else if (std::strncmp(argv[i], kRounds, sizeof kRounds - 1) == 0) {
      flags().cycleRounds =
          static_cast<std::size_t>(std::strtoull(argv[i] + sizeof kRounds - 1, nullptr, 10));
    } else {
      // Other arguments close up over the ones taken out, in their order, so that the library sees
      // only these.
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so an argument still left stops the run before
  // anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
