// paircode_floor: the dialogue with no coding at all. Its "coder" copies the
// phrase into the compressed phrase and that back into the phrase's storage,
// so the program reads the line, fills blocks of paircode's sizes and writes
// the two lines as paircode does: what is left of paircode's time past this
// program's is the coding. run-figures.sh measures the two side by side.
#include <string>
#include <string_view>

#include "console/Dialogue.h"

namespace {

std::string copy(const paircode::Kernel&, std::string_view phrase) {
  return std::string(phrase);
}

void copyInto(const paircode::Kernel&, std::string_view compressed, std::string& restored) {
  restored.assign(compressed.data(), compressed.size());
}

}  // namespace

int main() {
  return paircode::console::runDialogue(
      paircode::Coder("Copy", paircode::kKernelScalar, copy, copyInto));
}
