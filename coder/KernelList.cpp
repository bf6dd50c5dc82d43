#include "coder/KernelList.h"

#include "coder/KernelConditions.h"

namespace paircode {

// Each kernel's entry, defined in its own file (coder/Kernel<Name>.cpp) where
// its build condition (coder/KernelConditions.h) holds. The list below names an entry
// only where it is built: a name in a discarded `if constexpr` branch needs
// no definition.
extern const Kernel kKernelAvx512;
extern const Kernel kKernelAvx2;
extern const Kernel kKernelSse2;
extern const Kernel kKernelNeon;
extern const Kernel kKernelSimd128;

namespace {

// The list in a constant, so that the choice allocates nothing: the program
// chooses before it has read a byte, and memory that runs out must be
// reported while reading or coding.
struct List {
  const Kernel* kernels[6] = {};
  std::size_t count = 0;

  constexpr void add(const Kernel& kernel) { kernels[count++] = &kernel; }
};

constexpr List kList = [] {
  // The order of choice: the processor gets the first that it runs, so a
  // kernel comes before every kernel that it is faster than. The scalar one,
  // which needs nothing, ends the list.
  List list;
  if constexpr (PAIRCODE_KERNEL_AVX512)
    list.add(kKernelAvx512);
  if constexpr (PAIRCODE_KERNEL_AVX2)
    list.add(kKernelAvx2);
  if constexpr (PAIRCODE_KERNEL_SSE2)
    list.add(kKernelSse2);
  if constexpr (PAIRCODE_KERNEL_NEON)
    list.add(kKernelNeon);
  if constexpr (PAIRCODE_KERNEL_SIMD128)
    list.add(kKernelSimd128);
  list.add(kKernelScalar);
  return list;
}();

}  // namespace

const std::vector<const Kernel*>& kernels() {
  static const std::vector<const Kernel*> kKernels(kList.kernels, kList.kernels + kList.count);
  return kKernels;
}

bool runs(const Kernel& kernel, CpuFeatures features) {
  return features.hasAll(kernel.needs);
}

std::vector<const Kernel*> runnableKernels(CpuFeatures features) {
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

const Kernel& chooseKernel(CpuFeatures features) {
  for (std::size_t i = 0; i < kList.count; ++i) {
    if (runs(*kList.kernels[i], features))
      return *kList.kernels[i];
  }
  return kKernelScalar;  // not reached: the scalar kernel needs nothing
}

const Kernel& chosenKernel() {
  static const Kernel& chosen = chooseKernel(cpuFeatures());
  return chosen;
}

}  // namespace paircode
