// Runs a program as a child process with chosen standard streams, for the
// end-to-end tests of the dialogue.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace paircode::testing {

struct Launch {
  std::vector<std::string> argv;
  // Standard input: these bytes, unless inputPath names a file to open instead,
  // or closeStdin leaves descriptor 0 closed.
  std::string input;
  std::string inputPath;
  bool closeStdin = false;
  // The input bytes come through a pipe instead of a file: no size to learn,
  // no seeking, and the bytes arrive as the reader asks for them.
  bool inputThroughPipe = false;
  // Standard output: captured, unless outputPath names a file to open instead,
  // or closeStdout leaves descriptor 1 closed.
  std::string outputPath;
  bool closeStdout = false;
  // If not 0, the most bytes that the child may write to a file (its standard
  // output when captured), with SIGXFSZ ignored, so that a write past it fails
  // with EFBIG instead of ending the child.
  long fileSizeLimit = 0;
  // Added to the child's environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

struct Outcome {
  int exitStatus = -1;  // the exit status, or 128 + the signal that ended it
  std::string output;   // standard output, when captured
  std::string errors;   // standard error
};

// Runs the launch to its end. Throws std::runtime_error if it cannot be started.
Outcome runProgram(const Launch& launch);

}  // namespace paircode::testing
