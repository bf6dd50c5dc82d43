#include "console/Dialogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "coder/Format.h"
#include "coder/Messages.h"
#include "console/TextMode.h"

namespace paircode::console {
namespace {

// Reports a failure as one line on standard error and gives back the exit
// status for it. Allocates nothing, so it also works when memory has run out.
int fail(const char* what, const char* detail = nullptr) {
  std::fprintf(stderr, "%s%s%s%s\n", messages::kPrefix, what, detail ? ": " : "",
               detail ? detail : "");
  return 1;
}

int failWrite() {
  return fail(messages::kWriteError, std::strerror(errno));
}

}  // namespace

int runDialogue(const Coder& coder) {
  // The restored phrase is written into the phrase's storage, which holds it
  // where the line ended in a line feed (the reader leaves room for it, and
  // the restored phrase is at most one pad byte longer than the phrase; a
  // line of odd length ended by the end of input grows once). The program
  // then holds two strings, never three, and the restored phrase is made in
  // memory that was written already, where a fresh string would be memory
  // that the system must find and zero first, page by page (doc/speed.md
  // gives what that saves).
  std::string phrase;
  std::string compressed;
  const char* step = messages::kReadingThePhrase;
  bufferInput(stdin);  // for where readLineFast reads through stdio
  try {
    if (!writeAndFlush(stdout, messages::kPrompt)) {
      return failWrite();
    }
    if (!readLineFast(stdin, phrase)) {
      return fail(messages::kReadError, std::strerror(errno));
    }

    step = messages::kCompressingThePhrase;
    compressed = coder.compress(phrase);
    if (!writeAndFlush(stdout, messages::kCompressedLabel, compressed, true)) {
      return failWrite();
    }

    step = messages::kRestoringThePhrase;
    coder.uncompress(compressed, phrase);
    if (!writeAndFlush(stdout, messages::kRestoredLabel, phrase, true)) {
      return failWrite();
    }
    return 0;
  } catch (const UncodableByte& refused) {
    return fail(refused.what());
  } catch (const std::bad_alloc&) {
    // Not through outOfMemoryWhile, which would need memory.
    std::fprintf(stderr, "%s%s%s\n", messages::kPrefix, messages::kOutOfMemoryWhile, step);
    return 1;
  }
}

}  // namespace paircode::console
