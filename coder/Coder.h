// A coder as the dialogue, the tests and the benchmarks take it: its two
// directions and the kernel it runs them on, behind one value, so that any
// coder (the fast one, coder/PairCodec.h, on the chosen kernel or on one of
// the caller's choice; the reference one, coder/ReferenceCoder.h; a
// benchmark's copy) can be handed to them without their knowing which.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "coder/Kernel.h"

namespace paircode {

class Coder {
 public:
  // As paircode::compressPhrase and paircode::uncompressPhraseInto, run on
  // `kernel`; a coder that looks nothing up through a kernel ignores it.
  using Compress = std::string (*)(const Kernel& kernel, std::string_view phrase);
  using Uncompress = void (*)(const Kernel& kernel, std::string_view compressed,
                              std::string& restored);

  // `kernel` must outlive the coder, and the processor must run it; a coder
  // that ignores its kernel is given the scalar one, which every build holds.
  Coder(std::string name, const Kernel& kernel, Compress compressOn, Uncompress uncompressOn)
      : name_(std::move(name)),
        kernel_(&kernel),
        compress_(compressOn),
        uncompress_(uncompressOn) {}

  // As paircode::compressPhrase: may throw UncodableByte and std::bad_alloc.
  std::string compress(std::string_view phrase) const { return compress_(*kernel_, phrase); }

  // As paircode::uncompressPhraseInto: replaces what `restored` holds with the
  // restored phrase. The dialogue hands it the phrase's own storage, once the
  // phrase is compressed. May throw std::bad_alloc.
  void uncompress(std::string_view compressed, std::string& restored) const {
    uncompress_(*kernel_, compressed, restored);
  }

  // For test and benchmark names: "Fast", "Reference", "Fast_avx2", ...
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  const Kernel* kernel_;
  Compress compress_;
  Uncompress uncompress_;
};

// The phrase that `compressed` stands for, in a string of its own.
inline std::string uncompressed(const Coder& coder, std::string_view compressed) {
  std::string restored;
  coder.uncompress(compressed, restored);
  return restored;
}

}  // namespace paircode
