// paircode_reference: the dialogue on the reference coder, one pair and one
// table entry at a time: the baseline that run-figures.sh measures against.
#include "coder/ReferenceCoder.h"
#include "console/Dialogue.h"

int main() {
  return paircode::console::runDialogue(paircode::reference::referenceCoder());
}
