// What coder_test is told of the processor it runs on:
// `--cpu-features=mmx,sse,sse2` names the processor's features, as
// /proc/cpuinfo names them. A run under an emulator is told, since
// /proc/cpuinfo there describes the machine the emulator runs on.
#pragma once

#include <string>

namespace paircode::testing {

// The value of --cpu-features, or empty if it was not given.
std::string& cpuFeaturesFlag();

}  // namespace paircode::testing
