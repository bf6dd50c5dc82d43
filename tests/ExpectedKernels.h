// What the kernel report of this processor must say, as coder_test is told it:
// `--expect-kernels=sse2,scalar` names the kernels that the processor runs,
// the one that must be chosen first. A run under an emulator is told, since
// /proc/cpuinfo there describes the machine the emulator runs on.
#pragma once

#include <string>

namespace paircode::testing {

// The value of --expect-kernels, or empty if it was not given.
std::string& expectedKernelsFlag();

}  // namespace paircode::testing
