// Core clock cycles per lookup of each kernel, on a full table and batches of
// kLookupBatch, as the coder calls them: codesOfPairs per pair (the English
// phrase's pairs) and indexesOfCodes per code (the codes of the English
// phrase's compressed form once its table is full).
//
// Cycles are counted on the time stamp counter, which ticks at a fixed rate
// whatever the core's clock, and turned into core cycles by a ratio measured
// just before and after each benchmark: the ticks taken by a chain of
// register adds, each waiting for the last, which take one core cycle each on
// every x86 core. Counters: cycles/pair or cycles/code, tsc/cycle (the ratio,
// the mean of the two measurements) and drift (how far apart they were: a
// large one means the clock changed during the run, and the figure is
// unsure).
//
// Built a second time with PAIRCODE_AVX512_EMULATED, where it measures the
// AVX-512 kernel on SIMDe's portable instructions: a check that the benchmark
// runs it, not a speed of that kernel.
#include <benchmark/benchmark.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BenchFlags.h"
#include "Phrases.h"
#include "coder/KernelList.h"
#include "coder/PairCodecWith.h"
#include "coder/PairTable.h"
#include "coder/ReferenceCoder.h"

#if defined(PAIRCODE_AVX512_EMULATED)
namespace paircode::emulated {
extern const Kernel kKernelAvx512;
}  // namespace paircode::emulated
#endif

namespace paircode::bench {
namespace {

using detail::kLookupBatch;

#if defined(__x86_64__) || defined(__i386__)

constexpr bool kCountsCycles = true;

std::uint64_t ticks() {
  return __rdtsc();
}

// Time stamp counter ticks per core cycle: `rounds` times 100 adds, each on
// the last one's result.
double ticksPerCycle(std::uint32_t rounds = 2000000) {
  std::uint32_t sum = 0;
  const std::uint32_t one = 1;
  std::uint32_t left = rounds;
  const std::uint64_t start = ticks();
  asm volatile(
      "1:\n\t"
      ".rept 100\n\t"
      "add %2, %0\n\t"
      ".endr\n\t"
      "dec %1\n\t"
      "jnz 1b"
      : "+r"(sum), "+r"(left)
      : "r"(one)
      : "cc");
  const std::uint64_t end = ticks();
  benchmark::DoNotOptimize(sum);
  return static_cast<double>(end - start) / (100.0 * rounds);
}

#else

constexpr bool kCountsCycles = false;
std::uint64_t ticks() {
  return 0;
}
double ticksPerCycle() {
  return 1;
}

#endif

const std::string& english() {
  static const std::string kEnglish = englishPhrase(flags().textFolder, flags().phraseBytes);
  return kEnglish;
}

// The table that the English phrase's first 128 new pairs fill, and the
// position of the first pair after it is full.
struct FullTable {
  PairTable table;
  std::size_t fullAt = 0;
};

const FullTable& fullTable() {
  static const FullTable kTable = [] {
    FullTable full;
    full.table.reset();
    const std::string& phrase = english();
    std::size_t i = 0;
    for (; i + 1 < phrase.size() && !full.table.full(); i += 2) {
      const auto first = static_cast<unsigned char>(phrase[i]);
      const auto second = static_cast<unsigned char>(phrase[i + 1]);
      if (!full.table.findCode(first, second)) {
        full.table.add(first, second);
      }
    }
    full.fullAt = i;
    return full;
  }();
  return kTable;
}

// Measures `lookups` lookups per iteration of `body`, as core cycles per lookup.
template <typename Body>
void countCycles(benchmark::State& state, std::size_t lookups, const char* per, Body body) {
  const double before = ticksPerCycle();
  std::uint64_t spent = 0;
  for (auto _ : state) {
    const std::uint64_t start = ticks();
    body();
    spent += ticks() - start;
  }
  const double after = ticksPerCycle();
  const double ratio = (before + after) / 2;
  const double done = static_cast<double>(state.iterations()) * static_cast<double>(lookups);
  if (kCountsCycles) {
    state.counters[std::string("cycles/") + per] = static_cast<double>(spent) / ratio / done;
    state.counters["tsc/cycle"] = ratio;
    state.counters["drift"] = std::fabs(before - after) / ratio;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(done));
}

void codesOfPairs(benchmark::State& state, const Kernel* kernel) {
  const FullTable& full = fullTable();
  const std::string& phrase = english();
  if (phrase.size() < full.fullAt + 2 * kLookupBatch || !full.table.full()) {
    state.SkipWithError("the English phrase is too short to fill the table and a batch");
    return;
  }
  const auto* pairs = reinterpret_cast<const unsigned char*>(phrase.data() + full.fullAt);
  std::vector<unsigned char> codes(kLookupBatch);
  countCycles(state, kLookupBatch, "pair", [&] {
    kernel->codesOfPairs(full.table.columns(), pairs, kLookupBatch, codes.data());
    benchmark::DoNotOptimize(codes.data());
  });
}

void indexesOfCodes(benchmark::State& state, const Kernel* kernel) {
  const FullTable& full = fullTable();
  // The codes that the decoder looks up: those of the compressed English,
  // from where its table is full (its last code, 0xFF, first seen) on.
  static const std::vector<unsigned char> kCodes = [] {
    const std::string compressed = reference::compressPhrase(english());
    std::vector<unsigned char> codes;
    for (std::size_t i = compressed.find('\xFF'); i < compressed.size(); ++i) {
      const auto byte = static_cast<unsigned char>(compressed[i]);
      if (byte >= 0x80 && codes.size() < kLookupBatch) {
        codes.push_back(byte);
      }
    }
    return codes;
  }();
  if (kCodes.size() < kLookupBatch || !full.table.full()) {
    state.SkipWithError("the English phrase is too short for a batch of codes");
    return;
  }
  std::vector<unsigned char> indexes(kLookupBatch);
  countCycles(state, kLookupBatch, "code", [&] {
    kernel->indexesOfCodes(full.table.columns(), kCodes.data(), kLookupBatch, indexes.data());
    benchmark::DoNotOptimize(indexes.data());
  });
}

// Each kernel that this processor runs, or the emulated AVX-512 kernel alone.
std::vector<std::pair<std::string, const Kernel*>> measuredKernels() {
#if defined(PAIRCODE_AVX512_EMULATED)
  return {{"avx512-emulated", &emulated::kKernelAvx512}};
#else
  std::vector<std::pair<std::string, const Kernel*>> named;
  for (const Kernel* kernel : runnableKernels()) {
    named.emplace_back(kernel->name, kernel);
  }
  return named;
#endif
}

const bool kRegistered = [] {
  for (const auto& [name, kernel] : measuredKernels()) {
    benchmark::RegisterBenchmark(("Cycles/CodesOfPairs/" + name).c_str(), codesOfPairs, kernel)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Cycles/IndexesOfCodes/" + name).c_str(), indexesOfCodes, kernel)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace paircode::bench
