// The dialogue of the program, once through: prompt, read one line, show it
// compressed, show it restored from the compressed bytes alone.
#pragma once

#include <string>
#include <string_view>

namespace paircode::console {

// The two directions of a coder: paircode::compressPhrase and
// paircode::uncompressPhraseInto, or the reference coder's. uncompress
// replaces the string it is given with the restored phrase; the dialogue
// gives it the phrase's own storage.
struct Coder {
  std::string (*compress)(std::string_view phrase);
  void (*uncompress)(std::string_view compressed, std::string& restored);
};

// Runs the dialogue on standard input and output with `coder`, and gives back
// the exit status: 0 once both result lines are out. Any failure (a phrase the
// coder refuses, a read or write error, memory running out) is reported as one
// line on standard error, "paircode: " and what went wrong, and gives 1.
int runDialogue(const Coder& coder);

}  // namespace paircode::console
