// The fast coder's inside, for its tests and benchmarks: the coder run on a
// kernel that the caller names, and the size of its lookup batches. The
// program uses only coder/PairCodec.h, which runs the chosen kernel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "coder/Coder.h"
#include "coder/Kernel.h"

namespace paircode::detail {

// How many pairs (encoding) or bytes (decoding) the fast coder looks up in one
// call of the kernel: enough that the call, and the AVX2 kernel's
// broadcasting of every slot, cost little per lookup; few enough that a
// batch's bytes, answers and output, a few times kLookupBatch bytes, stay in
// the first-level cache; bench/run-figures.sh measures a change of it. Nothing depends on it
// but speed; the tests put items across its edges.
inline constexpr std::size_t kLookupBatch = 2048;

// As compressPhrase and uncompressPhraseInto, on `kernel`, which the
// processor must run (one of runnableKernels(), coder/KernelList.h).
std::string compressPhraseWith(const Kernel& kernel, std::string_view phrase);
void uncompressPhraseWith(const Kernel& kernel, std::string_view compressed, std::string& restored);

// The same as a Coder, named "Fast_" and the kernel's name ("Fast_avx2").
Coder fastCoderOn(const Kernel& kernel);

}  // namespace paircode::detail
