// The coders and the kernels under test, so that one table of cases runs on
// each: the reference coder, and the fast coder once on each kernel under
// test ("Fast_avx2", "Fast_sse2", "Fast_scalar", ...), since the program gets
// whichever the processor runs best; and the kernels themselves, for the
// tests that run the fast coder's inside on each.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "coder/Coder.h"
#include "coder/KernelList.h"
#include "coder/ReferenceCoder.h"

namespace paircode {

// The parameters as GoogleTest shows them (--gtest_list_tests, and so
// ctest -N): by name, not by address or bytes.
inline void PrintTo(const Coder& coder, std::ostream* os) {
  *os << coder.name();
}
inline void PrintTo(const Kernel* kernel, std::ostream* os) {
  *os << kernel->name;
}

}  // namespace paircode

namespace paircode::testing {

using paircode::Coder;

// The kernels that this test program tests, in the order of choice: for
// coder_test every kernel that this processor runs (runnableKernels()), for
// avx512_emulated_test the AVX-512 kernel on SIMDe. Each program's main
// source defines it.
const std::vector<const Kernel*>& kernelsUnderTest();

// The reference coder.
inline const Coder kReferenceCoder = reference::referenceCoder();

// The fast coder on each of kernelsUnderTest(), in that order.
std::vector<Coder> fastCoders();

// The reference coder, then fastCoders().
std::vector<Coder> allCoders();

// A test name for each kernel: its name, "avx2".
std::string kernelName(const ::testing::TestParamInfo<const Kernel*>& info);

// A test name for each coder: its name, "Fast_sse2".
std::string coderName(const ::testing::TestParamInfo<Coder>& info);

}  // namespace paircode::testing
