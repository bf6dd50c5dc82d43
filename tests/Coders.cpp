#include "Coders.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "coder/PairCodecWith.h"

namespace paircode::testing {
namespace {

const std::vector<const TableScan*>& kernels() {
  static const std::vector<const TableScan*> kKernels = runnableTableScans();
  return kKernels;
}

// A Coder holds plain functions, so each kernel's place in kernels() gets a
// pair of its own.
template <std::size_t kIndex>
std::string compressOn(std::string_view phrase) {
  return detail::compressPhraseWith(*kernels()[kIndex], phrase);
}

template <std::size_t kIndex>
void uncompressOn(std::string_view compressed, std::string& restored) {
  detail::uncompressPhraseWith(*kernels()[kIndex], compressed, restored);
}

template <std::size_t... kIndexes>
std::vector<Coder> fastCodersOn(std::index_sequence<kIndexes...>) {
  static std::vector<std::string> names;
  const std::size_t count = kernels().size();
  if (count > sizeof...(kIndexes)) {
    std::fprintf(stderr, "Coders.cpp: %zu kernels, room for %zu\n", count, sizeof...(kIndexes));
    std::abort();
  }
  for (const TableScan* kernel : kernels()) {
    names.push_back(std::string("Fast_") + kernel->name);
  }
  const Coder each[] = {Coder{nullptr, compressOn<kIndexes>, uncompressOn<kIndexes>}...};
  std::vector<Coder> coders(each, each + count);
  for (std::size_t i = 0; i < count; ++i) {
    coders[i].name = names[i].c_str();
  }
  return coders;
}

}  // namespace

const std::vector<Coder>& fastCoders() {
  static const std::vector<Coder> kCoders = fastCodersOn(std::make_index_sequence<8>());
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

std::string kernelName(const ::testing::TestParamInfo<const TableScan*>& info) {
  return info.param->name;
}

std::string coderName(const ::testing::TestParamInfo<Coder>& info) {
  return info.param.name;
}

}  // namespace paircode::testing
