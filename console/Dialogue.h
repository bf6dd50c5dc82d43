// The dialogue of the program, once through: prompt, read one line, show it
// compressed, show it restored from the compressed bytes alone.
#pragma once

#include "coder/Coder.h"

namespace paircode::console {

// Runs the dialogue on standard input and output with `coder` (fastCoder() or
// the reference coder's referenceCoder()), and gives back
// the exit status: 0 once both result lines are out. Any failure (a phrase the
// coder refuses, a read or write error, memory running out) is reported as one
// line on standard error, "paircode: " and what went wrong, and gives 1.
int runDialogue(const Coder& coder);

}  // namespace paircode::console
