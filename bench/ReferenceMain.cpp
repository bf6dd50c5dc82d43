// paircode_reference: the dialogue on the reference coder, one pair and one
// table entry at a time: the baseline that run-figures.sh measures against.
#include <string>
#include <string_view>

#include "coder/ReferenceCoder.h"
#include "console/Dialogue.h"

namespace {

// The reference coder gives back a string of its own; the phrase's storage is
// given back first, so that this program, too, holds two strings at a time.
void uncompressInto(std::string_view compressed, std::string& restored) {
  std::string().swap(restored);
  restored = paircode::reference::uncompressPhrase(compressed);
}

}  // namespace

int main() {
  return paircode::console::runDialogue({paircode::reference::compressPhrase, uncompressInto});
}
