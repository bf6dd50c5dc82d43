// Benchmarks of the fast coder beside the reference coder, on English and on
// the worst case for the table, and of each kernel that this processor runs on
// the lookups of the English phrase.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchFlags.h"
#include "Phrases.h"
#include "coder/KernelList.h"
#include "coder/PairCodec.h"
#include "coder/PairCodecWith.h"
#include "coder/PairTable.h"
#include "coder/ReferenceCoder.h"

#include <algorithm>

namespace paircode::bench {
namespace {

// The fast coder as the program runs it, the reference coder, and the fast
// coder on each kernel that this processor runs ("Fast_sse2"), side by side.
std::vector<Coder> coders() {
  std::vector<Coder> all = {fastCoder(), reference::referenceCoder()};
  for (const Kernel* kernel : runnableKernels())
    all.push_back(detail::fastCoderOn(*kernel));
  return all;
}

const std::string& phraseFor(bool english) {
  static const std::string kEnglish = englishPhrase(flags().textFolder, flags().phraseBytes);
  static const std::string kWorst = worstPhrase(flags().phraseBytes);
  return english ? kEnglish : kWorst;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

// Bytes per second count the phrase's bytes in both directions.
void compress(benchmark::State& state, const Coder& coder, bool english) {
  const std::string& phrase = phraseFor(english);
  if (phrase.empty()) {
    state.SkipWithError("no English text found");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(coder.compress(phrase));
  }
  setBytes(state, phrase.size());
}

void uncompress(benchmark::State& state, const Coder& coder, bool english) {
  const std::string& phrase = phraseFor(english);
  if (phrase.empty()) {
    state.SkipWithError("no English text found");
    return;
  }
  const std::string compressed = coder.compress(phrase);
  // Into the same string each time, as the program restores into the
  // phrase's storage.
  std::string restored;
  for (auto _ : state) {
    coder.uncompress(compressed, restored);
    benchmark::DoNotOptimize(restored.data());
  }
  setBytes(state, phrase.size());
}

// The kernel alone: every pair of the English phrase looked up in the table
// that its first 128 new pairs fill, in batches as the coder makes them.
void scanPairs(benchmark::State& state, const Kernel* kernel) {
  const std::string& phrase = phraseFor(true);
  PairTable table;
  table.reset();
  for (std::size_t i = 0; i + 1 < phrase.size() && !table.full(); i += 2) {
    const auto first = static_cast<unsigned char>(phrase[i]);
    const auto second = static_cast<unsigned char>(phrase[i + 1]);
    if (!table.findCode(first, second)) {
      table.add(first, second);
    }
  }
  const auto* pairs = reinterpret_cast<const unsigned char*>(phrase.data());
  const std::size_t pairCount = phrase.size() / 2;
  std::vector<unsigned char> codes(detail::kLookupBatch);
  for (auto _ : state) {
    for (std::size_t at = 0; at < pairCount; at += detail::kLookupBatch) {
      kernel->codesOfPairs(table.columns(), pairs + 2 * at,
                           std::min(detail::kLookupBatch, pairCount - at), codes.data());
      benchmark::DoNotOptimize(codes.data());
    }
  }
  setBytes(state, 2 * pairCount);
}

const bool kRegistered = [] {
  for (const Coder& coder : coders()) {
    const std::string& name = coder.name();
    for (const bool english : {true, false}) {
      const std::string phrase = english ? "English/" : "Worst/";
      benchmark::RegisterBenchmark(("Compress/" + phrase + name).c_str(), compress, coder, english)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Uncompress/" + phrase + name).c_str(), uncompress, coder,
                                   english)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const Kernel* kernel : runnableKernels()) {
    benchmark::RegisterBenchmark((std::string("ScanPairs/English/") + kernel->name).c_str(),
                                 scanPairs, kernel)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace paircode::bench
