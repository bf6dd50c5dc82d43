// coder_test's main: GoogleTest's, --cpu-features (ProcessorFlag.h), and
// --list-kernels, which prints every kernel of the build, what it needs and
// whether this processor runs it, one line each, and runs no test:
//
//   kernel avx2: needs avx2; runs here, chosen
//   kernel scalar: needs nothing; runs here
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Coders.h"
#include "ProcessorFlag.h"
#include "coder/KernelList.h"

namespace paircode::testing {

const std::vector<const Kernel*>& kernelsUnderTest() {
  static const std::vector<const Kernel*> kKernels = runnableKernels();
  return kKernels;
}

std::string& cpuFeaturesFlag() {
  static std::string flag;
  return flag;
}

namespace {

void listKernels() {
  const CpuFeatures features = cpuFeatures();
  for (const Kernel* kernel : kernels()) {
    const std::string needs = cpuinfoNames(kernel->needs);
    const char* where = !runs(*kernel, features)    ? "does not run here"
                        : kernel == &chosenKernel() ? "runs here, chosen"
                                                    : "runs here";
    std::printf("kernel %s: needs %s; %s\n", kernel->name,
                needs.empty() ? "nothing" : needs.c_str(), where);
  }
}

}  // namespace
}  // namespace paircode::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  constexpr char kFeatures[] = "--cpu-features=";
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFeatures, sizeof kFeatures - 1) == 0) {
      paircode::testing::cpuFeaturesFlag() = argv[i] + sizeof kFeatures - 1;
    } else if (std::strcmp(argv[i], "--list-kernels") == 0) {
      list = true;
    } else {
      std::fprintf(stderr, "coder_test: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (list) {
    paircode::testing::listKernels();
    return 0;
  }
  return RUN_ALL_TESTS();
}
