// paircode: asks for a phrase, shows it compressed by pair substitution, then
// shows it restored from the compressed bytes alone.
#include "coder/PairCodec.h"
#include "console/Dialogue.h"

int main() {
  return paircode::console::runDialogue(paircode::fastCoder());
}
