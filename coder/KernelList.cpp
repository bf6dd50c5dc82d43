#include "coder/KernelList.h"

namespace paircode {

// Each kernel's entry, defined in its own file (coder/Kernel<Name>.cpp) under
// the same condition as here.
#if PAIRCODE_X86_KERNELS && defined(__x86_64__)
extern const Kernel kKernelAvx512;
#endif
#if PAIRCODE_X86_KERNELS
extern const Kernel kKernelAvx2;
extern const Kernel kKernelSse2;
#endif
#if PAIRCODE_NEON_KERNEL
extern const Kernel kKernelNeon;
#endif
#if defined(__wasm_simd128__)
extern const Kernel kKernelSimd128;
#endif

const std::vector<const Kernel*>& kernels() {
  // The order of choice: the processor gets the first that it runs, so a
  // kernel comes before every kernel that it is faster than. The scalar one,
  // which needs nothing, ends the list.
  static const std::vector<const Kernel*> kKernels = {
#if PAIRCODE_X86_KERNELS && defined(__x86_64__)
    &kKernelAvx512,
#endif
#if PAIRCODE_X86_KERNELS
    &kKernelAvx2,
    &kKernelSse2,
#endif
#if PAIRCODE_NEON_KERNEL
    &kKernelNeon,
#endif
#if defined(__wasm_simd128__)
    &kKernelSimd128,
#endif
    &kKernelScalar,
  };
  return kKernels;
}

namespace {

// A feature that this build can ask the processor about, and how.
struct FeatureCheck {
  const char* name;  // as /proc/cpuinfo names it
  bool (*present)();
};

// The one place that maps a feature's name to its test. GCC's and Clang's
// __builtin_cpu_supports reads CPUID, and takes only a string literal, which
// names some features otherwise than /proc/cpuinfo does; the AVX features are
// reported only where the system also saves the wide registers across task
// switches, the AVX-512 ones only where it saves the mask and 512-bit
// registers too.
const std::vector<FeatureCheck>& featureChecks() {
  static const std::vector<FeatureCheck> kChecks = {
#if PAIRCODE_X86_KERNELS
    {"sse2", [] { return __builtin_cpu_supports("sse2") != 0; }},
    {"popcnt", [] { return __builtin_cpu_supports("popcnt") != 0; }},
    {"bmi1", [] { return __builtin_cpu_supports("bmi") != 0; }},
    {"bmi2", [] { return __builtin_cpu_supports("bmi2") != 0; }},
    {"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }},
    {"avx512f", [] { return __builtin_cpu_supports("avx512f") != 0; }},
    {"avx512bw", [] { return __builtin_cpu_supports("avx512bw") != 0; }},
    {"avx512vl", [] { return __builtin_cpu_supports("avx512vl") != 0; }},
    {"avx512vbmi", [] { return __builtin_cpu_supports("avx512vbmi") != 0; }},
    {"avx512_vbmi2", [] { return __builtin_cpu_supports("avx512vbmi2") != 0; }},
#endif
  };
  return kChecks;
}

}  // namespace

const std::vector<std::string>& checkedFeatures() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const FeatureCheck& check : featureChecks())
      names.emplace_back(check.name);
    return names;
  }();
  return kNames;
}

CpuFeatures cpuFeatures() {
#if PAIRCODE_X86_KERNELS
  __builtin_cpu_init();
#endif
  CpuFeatures features;
  for (const FeatureCheck& check : featureChecks()) {
    if (check.present())
      features.insert(check.name);
  }
  return features;
}

bool runs(const Kernel& kernel, const CpuFeatures& features) {
  for (const char* feature : kernel.needs) {
    if (feature != nullptr && features.count(feature) == 0)
      return false;
  }
  return true;
}

std::vector<const Kernel*> runnableKernels(const CpuFeatures& features) {
  std::vector<const Kernel*> runnable;
  for (const Kernel* kernel : kernels()) {
    if (runs(*kernel, features))
      runnable.push_back(kernel);
  }
  return runnable;
}

std::vector<const Kernel*> runnableKernels() {
  return runnableKernels(cpuFeatures());
}

const Kernel& chooseKernel(const CpuFeatures& features) {
  for (const Kernel* kernel : kernels()) {
    if (runs(*kernel, features))
      return *kernel;
  }
  return kKernelScalar;  // not reached: the scalar kernel needs nothing
}

const Kernel& chosenKernel() {
  static const Kernel& chosen = chooseKernel(cpuFeatures());
  return chosen;
}

}  // namespace paircode
