// coder_test's main: GoogleTest's, and --expect-kernels (ExpectedKernels.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "ExpectedKernels.h"

namespace paircode::testing {

std::string& expectedKernelsFlag() {
  static std::string flag;
  return flag;
}

}  // namespace paircode::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  constexpr char kFlag[] = "--expect-kernels=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) {
      paircode::testing::expectedKernelsFlag() = argv[i] + sizeof kFlag - 1;
    } else {
      std::fprintf(stderr, "coder_test: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
