// Prints each line that paircode can write on standard error, one a line, as
// the console writes it (console/Dialogue.cpp), with an example in place of
// what varies; with --labels, the prompt and the two labels instead. The
// manual page's test (tests/CheckManualPageWords.cmake) and the docs' test
// (tests/CheckDocQuotes.cmake) hold their quotes to these.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "coder/Messages.h"

int main(int argc, char** argv) {
  using namespace paircode::messages;
  if (argc == 2 && std::strcmp(argv[1], "--labels") == 0) {
    std::printf("%s\n%s\n%s\n", kPrompt, kCompressedLabel, kRestoredLabel);
    return 0;
  }
  const std::string lines[] = {
      cannotCodeByte(4, 0xc3),
      std::string(kReadError) + ": " + std::strerror(EISDIR),
      std::string(kWriteError) + ": " + std::strerror(ENOSPC),
      outOfMemoryWhile(kReadingThePhrase),
      outOfMemoryWhile(kCompressingThePhrase),
      outOfMemoryWhile(kRestoringThePhrase),
  };
  for (const std::string& line : lines) {
    std::printf("%s%s\n", kPrefix, line.c_str());
  }
  return 0;
}
