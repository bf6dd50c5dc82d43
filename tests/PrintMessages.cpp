// Prints each line that paircode can write on standard error, one a line, as
// the console writes it (console/Dialogue.cpp), with an example in place of
// what varies: the manual page's test (tests/CheckManualPageWords.cmake) holds
// the page's quotes to these.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "coder/Messages.h"

int main() {
  using namespace paircode::messages;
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
