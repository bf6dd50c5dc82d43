// The kernels of this build in the order of choice, what the processor offers
// them, and the choice: the first kernel of the list that the processor runs.
// The list is coder/KernelList.cpp; nothing else knows which kernels there
// are.
#pragma once

#include <vector>

#include "coder/CpuFeatures.h"
#include "coder/Kernel.h"

namespace paircode {

// Every kernel of this build, in the order of choice (the widest first), the
// scalar one last.
const std::vector<const Kernel*>& kernels();

// Whether a processor with `features` runs `kernel`: it has all that the
// kernel needs.
bool runs(const Kernel& kernel, CpuFeatures features);

// The kernels of kernels() that a processor with `features` runs, in the
// same order: the first is the one chooseKernel picks, the last the scalar.
std::vector<const Kernel*> runnableKernels(CpuFeatures features);

// runnableKernels(cpuFeatures()): every kernel that this processor runs.
std::vector<const Kernel*> runnableKernels();

// The first kernel of kernels() that a processor with `features` runs.
const Kernel& chooseKernel(CpuFeatures features);

// chooseKernel(cpuFeatures()), decided on the first call.
const Kernel& chosenKernel();

}  // namespace paircode
