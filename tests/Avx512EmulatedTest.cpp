// avx512_emulated_test: the kernel suite (tests/KernelSuite.cpp) and the fast
// coder's (tests/FastCoderTest.cpp) on the AVX-512 kernel compiled on SIMDe's
// portable instructions (PAIRCODE_AVX512_EMULATED), so that it is checked on
// processors without AVX-512. Where the processor has AVX-512, coder_test runs
// the same suites on the same source compiled for it.
#include <vector>

#include "Coders.h"
#include "coder/Kernel.h"

namespace paircode::emulated {
extern const Kernel kKernelAvx512;
}  // namespace paircode::emulated

namespace paircode::testing {

const std::vector<const Kernel*>& kernelsUnderTest() {
  static const std::vector<const Kernel*> kKernels = {&emulated::kKernelAvx512};
  return kKernels;
}

}  // namespace paircode::testing
