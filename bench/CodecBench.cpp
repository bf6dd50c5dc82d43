// Benchmarks of compressPhrase and uncompressPhrase on the English phrase and
// on the worst case. This file is compiled twice: once against the fast coder
// and once against the reference build (PAIRCODE_PLAIN_SCAN), whose results
// are named with "Plain" so that the two sit side by side.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFlags.h"
#include "Phrases.h"
#include "coder/PairCodec.h"

namespace paircode::bench {
namespace {

#if defined(PAIRCODE_PLAIN_SCAN)
constexpr char kBuild[] = "Plain";
#else
constexpr char kBuild[] = "Fast";
#endif

const std::string& phraseFor(bool english) {
  static const std::string kEnglish = englishPhrase(flags().textFolder, flags().phraseBytes);
  static const std::string kWorst = worstPhrase(flags().phraseBytes);
  return english ? kEnglish : kWorst;
}

// Bytes per second count the phrase's bytes in both directions.
void compress(benchmark::State& state, bool english) {
  const std::string& phrase = phraseFor(english);
  if (phrase.empty()) {
    state.SkipWithError("no English text found");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(compressPhrase(phrase));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(phrase.size()));
}

void uncompress(benchmark::State& state, bool english) {
  const std::string& phrase = phraseFor(english);
  if (phrase.empty()) {
    state.SkipWithError("no English text found");
    return;
  }
  const std::string compressed = compressPhrase(phrase);
  for (auto _ : state) {
    benchmark::DoNotOptimize(uncompressPhrase(compressed));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(phrase.size()));
}

const bool kRegistered = [] {
  const std::string build = kBuild;
  benchmark::RegisterBenchmark(("Compress/English/" + build).c_str(), compress, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Uncompress/English/" + build).c_str(), uncompress, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Compress/Worst/" + build).c_str(), compress, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Uncompress/Worst/" + build).c_str(), uncompress, false)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace paircode::bench
