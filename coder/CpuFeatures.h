// The processor features that a kernel may need, each one row of one table,
// and sets of them.
//
// A row gives a feature's name as /proc/cpuinfo has it (what the kernel
// report prints, and what the tests are told of an emulated processor), and
// its name for the compilers, which the target attribute and
// __builtin_cpu_supports take, only as string literals, and which spells some
// otherwise (`bmi`, `avx512vbmi2`). A kernel's file names its features once,
// in its target attribute's string; its entry's needs are worked out from
// that string at compile time (PAIRCODE_NEEDS), and the test of the processor
// (coder/CpuFeatures.cpp) from the rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 1 where the processor can be asked for the features of the table: x86, 32-
// and 64-bit, with GCC's or Clang's __builtin_cpu_supports; 0 elsewhere, where
// cpuFeatures() reports none.
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
#define PAIRCODE_CPU_FEATURE_TESTS 1
#else
#define PAIRCODE_CPU_FEATURE_TESTS 0
#endif

namespace paircode {

// ROW(identifier, /proc/cpuinfo name, the compilers' name), in the order in
// which the kernel report lists a kernel's needs.
#define PAIRCODE_CPU_FEATURE_ROWS(ROW)             \
  ROW(kSse2, "sse2", "sse2")                       \
  ROW(kAvx2, "avx2", "avx2")                       \
  ROW(kAvx512f, "avx512f", "avx512f")              \
  ROW(kAvx512bw, "avx512bw", "avx512bw")           \
  ROW(kAvx512vl, "avx512vl", "avx512vl")           \
  ROW(kAvx512vbmi, "avx512vbmi", "avx512vbmi")     \
  ROW(kAvx512vbmi2, "avx512_vbmi2", "avx512vbmi2") \
  ROW(kBmi1, "bmi1", "bmi")                        \
  ROW(kBmi2, "bmi2", "bmi2")                       \
  ROW(kPopcnt, "popcnt", "popcnt")

enum class CpuFeature : unsigned {
#define PAIRCODE_FEATURE_ENUMERATOR(id, cpuinfo, compiler) id,
  PAIRCODE_CPU_FEATURE_ROWS(PAIRCODE_FEATURE_ENUMERATOR)
#undef PAIRCODE_FEATURE_ENUMERATOR
};

struct CpuFeatureRow {
  CpuFeature feature;
  const char* cpuinfoName;   // "avx512_vbmi2"
  const char* compilerName;  // "avx512vbmi2"
};

inline constexpr CpuFeatureRow kCpuFeatureRows[] = {
#define PAIRCODE_FEATURE_ROW(id, cpuinfo, compiler) {CpuFeature::id, cpuinfo, compiler},
    PAIRCODE_CPU_FEATURE_ROWS(PAIRCODE_FEATURE_ROW)
#undef PAIRCODE_FEATURE_ROW
};

inline constexpr std::size_t kCpuFeatureCount = sizeof kCpuFeatureRows / sizeof kCpuFeatureRows[0];
static_assert(kCpuFeatureCount <= 32, "a set of features is one 32-bit word");

// A set of features, one bit a row.
class CpuFeatures {
 public:
  constexpr CpuFeatures() = default;

  // Every feature of the table.
  static constexpr CpuFeatures all() {
    CpuFeatures features;
    for (const CpuFeatureRow& row : kCpuFeatureRows)
      features.add(row.feature);
    return features;
  }

  constexpr void add(CpuFeature feature) { bits_ |= bitOf(feature); }
  constexpr void remove(CpuFeature feature) { bits_ &= ~bitOf(feature); }
  constexpr bool has(CpuFeature feature) const { return (bits_ & bitOf(feature)) != 0; }
  // Whether every feature of `other` is in this set.
  constexpr bool hasAll(CpuFeatures other) const { return (other.bits_ & ~bits_) == 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr std::uint32_t bits() const { return bits_; }
  static constexpr CpuFeatures ofBits(std::uint32_t bits) {
    CpuFeatures features;
    features.bits_ = bits & all().bits_;
    return features;
  }

  friend constexpr bool operator==(CpuFeatures a, CpuFeatures b) { return a.bits_ == b.bits_; }
  friend constexpr bool operator!=(CpuFeatures a, CpuFeatures b) { return a.bits_ != b.bits_; }

 private:
  static constexpr std::uint32_t bitOf(CpuFeature feature) {
    return std::uint32_t{1} << static_cast<unsigned>(feature);
  }

  std::uint32_t bits_ = 0;
};

namespace detail {

// Whether the `length` characters at `word` are `name`, all of it.
constexpr bool namesExactly(const char* word, std::size_t length, const char* name) {
  std::size_t i = 0;
  for (; i < length; ++i) {
    if (name[i] != word[i])
      return false;
  }
  return name[i] == '\0';
}

// Thrown, so that a constant evaluation fails, for a word of a target string
// that is no row's compiler name.
struct UnknownFeatureInTarget {};

}  // namespace detail

// The features that a target attribute's string names, by the compilers'
// names, comma-separated: "avx2", "avx512f,bmi,bmi2". A name that is no
// row's fails a constant evaluation, so that a feature missing from the table
// fails the build (PAIRCODE_NEEDS).
constexpr CpuFeatures featuresOfTarget(const char* target) {
  CpuFeatures features;
  const char* word = target;
  for (const char* at = target;; ++at) {
    if (*at != ',' && *at != '\0')
      continue;
    bool known = false;
    for (const CpuFeatureRow& row : kCpuFeatureRows) {
      if (detail::namesExactly(word, static_cast<std::size_t>(at - word), row.compilerName)) {
        features.add(row.feature);
        known = true;
      }
    }
    if (!known)
      throw detail::UnknownFeatureInTarget{};
    if (*at == '\0')
      return features;
    word = at + 1;
  }
}

template <std::uint32_t kBits>
inline constexpr CpuFeatures kFeaturesOfBits = CpuFeatures::ofBits(kBits);

// A kernel's needs, from the string of its target attribute, worked out by
// the compiler.
#define PAIRCODE_NEEDS(target) \
  (::paircode::kFeaturesOfBits<::paircode::featuresOfTarget(target).bits()>)

// The row of `feature`.
constexpr const CpuFeatureRow& rowOf(CpuFeature feature) {
  return kCpuFeatureRows[static_cast<unsigned>(feature)];
}

// The feature that /proc/cpuinfo calls `name`, if the table has it.
std::optional<CpuFeature> cpuFeatureNamed(std::string_view name);

// The features' /proc/cpuinfo names in the table's order, a space between
// two: "avx2 bmi1"; empty for none.
std::string cpuinfoNames(CpuFeatures features);

// The features that this build can ask the processor about: those that
// cpuFeatures() may report (every row of the table on x86, none elsewhere).
// A kernel needing any other never runs.
CpuFeatures checkedFeatures();

// The features of checkedFeatures() that the processor this runs on has, by
// each row's test (coder/CpuFeatures.cpp).
CpuFeatures cpuFeatures();

}  // namespace paircode
