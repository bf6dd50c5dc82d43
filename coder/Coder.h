// A coder as the dialogue, the tests and the benchmarks take it: its two
// directions behind one value, so that either coder (coder/PairCodec.h,
// coder/ReferenceCoder.h), or the fast coder on a kernel of the caller's
// choice, can be handed to them without their knowing which.
#pragma once

#include <string>
#include <string_view>

namespace paircode {

struct Kernel;

class Coder {
 public:
  // As paircode::compressPhrase and paircode::uncompressPhraseInto.
  using Compress = std::string (*)(std::string_view phrase);
  using Uncompress = void (*)(std::string_view compressed, std::string& restored);
  // The same, run on the kernel they are given.
  using CompressOn = std::string (*)(const Kernel& kernel, std::string_view phrase);
  using UncompressOn = void (*)(const Kernel& kernel, std::string_view compressed,
                                std::string& restored);

  // A coder of two plain functions: the fast coder on the chosen kernel, the
  // reference coder, a benchmark's floor.
  constexpr Coder(const char* coderName, Compress compressPhrase, Uncompress uncompressPhrase)
      : name(coderName), compress_(compressPhrase), uncompress_(uncompressPhrase) {}

  // Two functions run on `kernel`, which must outlive the coder: the fast
  // coder on a kernel of the caller's choice.
  constexpr Coder(const char* coderName, const Kernel& itsKernel, CompressOn compressPhrase,
                  UncompressOn uncompressPhrase)
      : name(coderName),
        kernel(&itsKernel),
        compressOn_(compressPhrase),
        uncompressOn_(uncompressPhrase) {}

  // As paircode::compressPhrase: may throw UncodableByte and std::bad_alloc.
  std::string compress(std::string_view phrase) const {
    return kernel != nullptr ? compressOn_(*kernel, phrase) : compress_(phrase);
  }

  // As paircode::uncompressPhraseInto: replaces what `restored` holds with the
  // restored phrase. The dialogue hands it the phrase's own storage, once the
  // phrase is compressed. May throw std::bad_alloc.
  void uncompress(std::string_view compressed, std::string& restored) const {
    if (kernel != nullptr) {
      uncompressOn_(*kernel, compressed, restored);
    } else {
      uncompress_(compressed, restored);
    }
  }

  // For test and benchmark names: "Fast", "Reference", "Fast_avx2", ...
  const char* name;
  // The kernel that the coder was given, or nullptr for one of plain functions.
  const Kernel* kernel = nullptr;

 private:
  Compress compress_ = nullptr;
  Uncompress uncompress_ = nullptr;
  CompressOn compressOn_ = nullptr;
  UncompressOn uncompressOn_ = nullptr;
};

// The phrase that `compressed` stands for, in a string of its own.
inline std::string uncompressed(const Coder& coder, std::string_view compressed) {
  std::string restored;
  coder.uncompress(compressed, restored);
  return restored;
}

}  // namespace paircode
