// The kernels of this build in the order of choice, what the processor offers
// them, and the choice: the first kernel of the list that the processor runs.
// All of it is coder/KernelList.cpp; nothing else knows which kernels there
// are.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "coder/Kernel.h"

namespace paircode {

// Processor features by their /proc/cpuinfo names.
using CpuFeatures = std::set<std::string>;

// Every kernel of this build, in the order of choice (the widest first), the
// scalar one last.
const std::vector<const Kernel*>& kernels();

// The features that this build can ask the processor about: those that
// cpuFeatures() may report. A kernel needing any other never runs.
const std::vector<std::string>& checkedFeatures();

// The features of checkedFeatures() that the processor this runs on has.
CpuFeatures cpuFeatures();

// Whether a processor with `features` runs `kernel`: it has all that the
// kernel needs.
bool runs(const Kernel& kernel, const CpuFeatures& features);

// The kernels of kernels() that a processor with `features` runs, in the
// same order: the first is the one chooseKernel picks, the last the scalar.
std::vector<const Kernel*> runnableKernels(const CpuFeatures& features);

// runnableKernels(cpuFeatures()): every kernel that this processor runs.
std::vector<const Kernel*> runnableKernels();

// The first kernel of kernels() that a processor with `features` runs.
const Kernel& chooseKernel(const CpuFeatures& features);

// chooseKernel(cpuFeatures()), decided on the first call.
const Kernel& chosenKernel();

}  // namespace paircode
