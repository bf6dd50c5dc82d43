/*
 * Turns the linked test program's kernel list into coders for parameterized tests, and names each
 * test after its parameter.
 */
#include "Coders.h"

#include "coder/PairCodecWith.h"

namespace paircode::testing {

std::vector<Coder> fastCoders() {
  std::vector<Coder> coders;
  for (const Kernel* kernel : kernelsUnderTest())
    coders.push_back(detail::fastCoderOn(*kernel));
  return coders;
}

std::vector<Coder> allCoders() {
  std::vector<Coder> coders = {kReferenceCoder};
  for (const Coder& coder : fastCoders())
    coders.push_back(coder);
  return coders;
}

// GoogleTest needs these names non-empty, unique within a suite, and without spaces or dashes.
std::string kernelName(const ::testing::TestParamInfo<const Kernel*>& info) {
  return info.param->name;
}

std::string coderName(const ::testing::TestParamInfo<Coder>& info) {
  return info.param.name();
}

}  // namespace paircode::testing
