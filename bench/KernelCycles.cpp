// Core clock cycles per lookup of each kernel, on a full table and batches of
// kLookupBatch, as the coder calls them: codesOfPairs per pair (the English
// phrase's pairs) and indexesOfCodes per code (the codes of the English
// phrase's compressed form once its table is full).
//
// On a shared machine the core's speed for vector work changes from one
// moment to the next (another program on the same core's other thread takes
// a share of its vector units), so kernels timed one after another are
// timed on different machines, and their ratios drift. Here every kernel's
// every lookup is timed in the same rounds, in an order that turns each
// round, and each benchmark reports its own share of those rounds: the first
// Cycles benchmark to run measures them all, the others read the figures.
//
// One sample is kCallsPerSample calls of the kernel, after one untimed call,
// with two measurements of the core's state:
//   - before and after it, time stamp counter ticks per core cycle: the
//     counter ticks at a fixed rate whatever the core's clock, and a chain of
//     register adds, each waiting for the last, takes one core cycle per add
//     on every x86 core; a sample whose two differ is taken again;
//   - right after it, vector adds per core cycle: independent chains of adds on the
//     widest vectors that the processor has, as many as its vector units
//     start at once. On a quiet core this is its full rate; a lower one says
//     that something shared the core, and the sample with it is unsure.
// Counters (x86 only): cycles/pair or cycles/code (the median of the samples),
// spread (slowest less fastest, as a share of the median), best (the fastest
// sample), adds/cycle@best (the probe beside the fastest sample: read `best`
// as the kernel's own only where this is the core's full rate), adds/cycle
// (the probe's median) and tsc/cycle (the median ratio). The time column is
// the median sample's time per call.
//
// Built a second time with PAIRCODE_AVX512_EMULATED, where it measures the
// AVX-512 kernel on SIMDe's portable instructions: a check that the benchmark
// runs it, not a speed of that kernel.
#include <benchmark/benchmark.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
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

// Calls of a kernel timed as one sample: long enough that reading the
// counter costs nothing beside them, short enough that the core's state
// seldom changes within one.
constexpr int kCallsPerSample = 32;

// How far apart a sample's two ratios of ticks to cycles, before and after
// it, may lie, as a share of their mean, and how often a sample is taken
// again before it is kept as it is.
constexpr double kMostDrift = 0.01;
constexpr int kMostAttempts = 20;

#if defined(__x86_64__) || defined(__i386__)

constexpr bool kCountsCycles = true;

std::uint64_t ticks() {
  return __rdtsc();
}

// Time stamp counter ticks per core cycle: `rounds` times 100 adds, each on
// the last one's result.
double ticksPerCycle(std::uint32_t rounds = 2000) {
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

// The probe: `rounds` times kProbeAddsPerRound vector adds in independent
// chains, on the widest registers that the processor has, the last register
// added to each of the others: as many chains as the registers allow, since
// a core starts as many adds a cycle as it has vector units only with more
// chains than that times an add's latency. The registers are named in the
// instructions, so the compiler needs no target for them.
#if defined(__x86_64__)
#define PAIRCODE_CHAINS(add)                                                                    \
  add(0) add(1) add(2) add(3) add(4) add(5) add(6) add(7) add(8) add(9) add(10) add(11) add(12) \
      add(13) add(14)
#define PAIRCODE_SOURCE "15"
#define PAIRCODE_PROBE_CLOBBERS                                                                  \
  "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", \
      "xmm11", "xmm12", "xmm13", "xmm14"
constexpr double kProbeAddsPerRound = 15 * 4;
#else
// 32-bit x86 has eight vector registers: too few chains for the full rate of
// a core whose adds take more than a cycle. A 32-bit build for processors
// without SSE cannot name them at all, and has no probe.
#define PAIRCODE_CHAINS(add) add(0) add(1) add(2) add(3) add(4) add(5) add(6)
#define PAIRCODE_SOURCE "7"
#define PAIRCODE_PROBE_CLOBBERS "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6"
constexpr double kProbeAddsPerRound = 7 * 4;
#endif
#define PAIRCODE_ADD512(n) "vpaddd %%zmm" PAIRCODE_SOURCE ", %%zmm" #n ", %%zmm" #n "\n\t"
#define PAIRCODE_ADD256(n) "vpaddd %%ymm" PAIRCODE_SOURCE ", %%ymm" #n ", %%ymm" #n "\n\t"
#define PAIRCODE_ADD128(n) "paddd %%xmm" PAIRCODE_SOURCE ", %%xmm" #n "\n\t"
#define PAIRCODE_PROBE(add) "1:\n\t.rept 4\n\t" PAIRCODE_CHAINS(add) ".endr\n\tdec %0\n\tjnz 1b\n\t"

#if defined(__x86_64__) || defined(__SSE__)

enum class VectorWidth { kNone, k128, k256, k512 };

VectorWidth widestVectors() {
  __builtin_cpu_init();
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) {
    return VectorWidth::k512;
  }
#endif
  if (__builtin_cpu_supports("avx2")) {
    return VectorWidth::k256;
  }
  return __builtin_cpu_supports("sse2") ? VectorWidth::k128 : VectorWidth::kNone;
}

// Ticks that the probe takes, 0 where the processor has no vector adds.
std::uint64_t vectorAddTicks(std::uint32_t rounds) {
  static const VectorWidth kWidth = widestVectors();
  std::uint32_t left = rounds;
  const std::uint64_t start = ticks();
  switch (kWidth) {
    case VectorWidth::k512:
#if defined(__x86_64__)
      asm volatile(PAIRCODE_PROBE(PAIRCODE_ADD512) "vzeroupper"
                   : "+r"(left)
                   :
                   : PAIRCODE_PROBE_CLOBBERS);
#endif
      break;
    case VectorWidth::k256:
      asm volatile(PAIRCODE_PROBE(PAIRCODE_ADD256) "vzeroupper"
                   : "+r"(left)
                   :
                   : PAIRCODE_PROBE_CLOBBERS);
      break;
    case VectorWidth::k128:
      asm volatile(PAIRCODE_PROBE(PAIRCODE_ADD128) : "+r"(left) : : PAIRCODE_PROBE_CLOBBERS);
      break;
    case VectorWidth::kNone:
      return 0;
  }
  return ticks() - start;
}

#else

std::uint64_t vectorAddTicks(std::uint32_t) {
  return 0;
}

#endif

#else

constexpr bool kCountsCycles = false;
constexpr double kProbeAddsPerRound = 0;
std::uint64_t ticks() {
  return 0;
}
double ticksPerCycle() {
  return 1;
}
std::uint64_t vectorAddTicks(std::uint32_t) {
  return 0;
}

#endif

constexpr std::uint32_t kProbeRounds = 400;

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

// The codes that the decoder looks up: those of the compressed English, from
// where its table is full (its last code, 0xFF, first seen) on; fewer than a
// batch where the phrase is too short.
const std::vector<unsigned char>& codesToLookUp() {
  static const std::vector<unsigned char> kCodes = [] {
    const std::string compressed = reference::compressPhrase(english());
    std::vector<unsigned char> codes;
    const std::size_t full = compressed.find('\xFF');
    for (std::size_t i = full; i < compressed.size() && codes.size() < kLookupBatch; ++i) {
      const auto byte = static_cast<unsigned char>(compressed[i]);
      if (byte >= 0x80) {
        codes.push_back(byte);
      }
    }
    return codes;
  }();
  return kCodes;
}

enum class Lookup { kPairs, kCodes };

struct Measured {
  const Kernel* kernel;
  Lookup lookup;
};

struct Sample {
  double cycles;    // core cycles per lookup
  double seconds;   // per call
  double tscRatio;  // ticks per core cycle
  double adds;      // vector adds per core cycle, beside it
};

// One sample of `what`, or nothing where the phrase is too short.
bool sample(const Measured& what, Sample& out) {
  const FullTable& full = fullTable();
  const std::string& phrase = english();
  const std::vector<unsigned char>& codes = codesToLookUp();
  if (!full.table.full() || phrase.size() < full.fullAt + 2 * kLookupBatch ||
      codes.size() < kLookupBatch) {
    return false;
  }
  const auto* pairs = reinterpret_cast<const unsigned char*>(phrase.data() + full.fullAt);
  static std::vector<unsigned char> answers(kLookupBatch);
  auto call = [&] {
    if (what.lookup == Lookup::kPairs) {
      what.kernel->codesOfPairs(full.table.columns(), pairs, kLookupBatch, answers.data());
    } else {
      what.kernel->indexesOfCodes(full.table.columns(), codes.data(), kLookupBatch, answers.data());
    }
    benchmark::DoNotOptimize(answers.data());
    benchmark::ClobberMemory();
  };
  call();
  // A sample whose two ratios differ took the clock changing within it, and
  // is taken again.
  for (int attempt = 0;; ++attempt) {
    const double before = ticksPerCycle();
    const auto startTime = std::chrono::steady_clock::now();
    const std::uint64_t start = ticks();
    for (int k = 0; k < kCallsPerSample; ++k) {
      call();
    }
    const std::uint64_t spent = ticks() - start;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - startTime;
    const auto probeTicks = static_cast<double>(vectorAddTicks(kProbeRounds));
    const double after = ticksPerCycle();
    const double ratio = (before + after) / 2;
    if (std::fabs(before - after) > kMostDrift * ratio && attempt < kMostAttempts) {
      continue;
    }
    out.cycles = static_cast<double>(spent) / ratio / (kCallsPerSample * double{kLookupBatch});
    out.seconds = seconds.count() / kCallsPerSample;
    out.tscRatio = ratio;
    out.adds = probeTicks > 0 ? kProbeAddsPerRound * kProbeRounds * ratio / probeTicks : 0;
    return true;
  }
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

std::vector<Measured> everything() {
  std::vector<Measured> all;
  for (const auto& [name, kernel] : measuredKernels()) {
    all.push_back({kernel, Lookup::kPairs});
    all.push_back({kernel, Lookup::kCodes});
  }
  return all;
}

// Every kernel's samples, from flags().cycleRounds rounds: round r starts at
// the r-th of them, so that none always follows the same other one. Empty
// where the phrase is too short.
const std::vector<std::vector<Sample>>& samples() {
  static const std::vector<std::vector<Sample>> kSamples = [] {
    const std::vector<Measured> all = everything();
    std::vector<std::vector<Sample>> taken(all.size());
    for (std::size_t round = 0; round < flags().cycleRounds; ++round) {
      for (std::size_t k = 0; k < all.size(); ++k) {
        const std::size_t which = (round + k) % all.size();
        Sample one{};
        if (!sample(all[which], one)) {
          return std::vector<std::vector<Sample>>{};
        }
        taken[which].push_back(one);
      }
    }
    return taken;
  }();
  return kSamples;
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(benchmark::State& state, std::size_t which, const char* per) {
  const std::vector<std::vector<Sample>>& all = samples();
  if (all.empty() || flags().cycleRounds == 0) {
    state.SkipWithError("the English phrase is too short to fill the table and a batch");
    return;
  }
  const std::vector<Sample>& mine = all[which];
  std::vector<double> cycles, seconds, ratios, adds;
  for (const Sample& one : mine) {
    cycles.push_back(one.cycles);
    seconds.push_back(one.seconds);
    ratios.push_back(one.tscRatio);
    adds.push_back(one.adds);
  }
  const double median = medianOf(cycles);
  for (auto _ : state) {
    state.SetIterationTime(medianOf(seconds));
  }
  const auto best =
      std::min_element(mine.begin(), mine.end(),
                       [](const Sample& a, const Sample& b) { return a.cycles < b.cycles; });
  if (kCountsCycles) {
    state.counters[std::string("cycles/") + per] = median;
    state.counters["spread"] =
        (*std::max_element(cycles.begin(), cycles.end()) - best->cycles) / median;
    state.counters["best"] = best->cycles;
    state.counters["adds/cycle@best"] = best->adds;
    state.counters["adds/cycle"] = medianOf(adds);
    state.counters["tsc/cycle"] = medianOf(ratios);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kLookupBatch));
}

const bool kRegistered = [] {
  std::size_t which = 0;
  for (const auto& [name, kernel] : measuredKernels()) {
    for (const auto& [kind, per] :
         {std::pair{"CodesOfPairs", "pair"}, std::pair{"IndexesOfCodes", "code"}}) {
      const std::size_t mine = which++;
      benchmark::RegisterBenchmark(
          ("Cycles/" + std::string(kind) + "/" + name).c_str(),
          [mine, per = per](benchmark::State& state) { report(state, mine, per); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace paircode::bench
