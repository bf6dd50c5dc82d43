#include "Coders.h"

#include <string>

#include "coder/PairCodecWith.h"

namespace paircode::testing {

const std::vector<Coder>& fastCoders() {
  static const std::vector<const Kernel*> kKernels = runnableKernels();
  // The names first, all of them, so that no string moves once a coder
  // points at it.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const Kernel* kernel : kKernels)
      names.push_back(std::string("Fast_") + kernel->name);
    return names;
  }();
  static const std::vector<Coder> kCoders = [] {
    std::vector<Coder> coders;
    for (std::size_t i = 0; i < kKernels.size(); ++i) {
      coders.emplace_back(kNames[i].c_str(), *kKernels[i], detail::compressPhraseWith,
                          detail::uncompressPhraseWith);
    }
    return coders;
  }();
  return kCoders;
}

std::vector<Coder> allCoders() {
  std::vector<Coder> coders;
  coders.reserve(1 + fastCoders().size());
  coders.push_back(kReferenceCoder);
  for (const Coder& coder : fastCoders())
    coders.push_back(coder);
  return coders;
}

std::string kernelName(const ::testing::TestParamInfo<const Kernel*>& info) {
  return info.param->name;
}

std::string coderName(const ::testing::TestParamInfo<Coder>& info) {
  return info.param.name;
}

}  // namespace paircode::testing
