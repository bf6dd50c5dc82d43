#include "console/Dialogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "coder/Format.h"
#include "console/TextMode.h"

namespace paircode::console {
namespace {

// Each label is 22 characters wide, so that the typed, the compressed and the
// restored phrase all start in the same column.
constexpr char kPrompt[] = "Enter Phrase        : ";
constexpr char kCompressedLabel[] = "Compressed Phrase   : ";
constexpr char kRestoredLabel[] = "Uncompressed Phrase : ";

// Reports a failure as one line on standard error and gives back the exit
// status for it. Allocates nothing, so it also works when memory has run out.
int fail(const char* what, const char* detail = nullptr) {
  std::fprintf(stderr, "paircode: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
  return 1;
}

int failWrite() {
  return fail("write error", std::strerror(errno));
}

}  // namespace

int runDialogue(const Coder& coder) {
  std::string phrase;
  std::string compressed;
  std::string restored;
  const char* step = "reading the phrase";
  bufferInput(stdin);  // for where readLineFast reads through stdio
  try {
    if (!writeAndFlush(stdout, kPrompt)) {
      return failWrite();
    }
    if (!readLineFast(stdin, phrase)) {
      return fail("read error", std::strerror(errno));
    }

    step = "compressing the phrase";
    compressed = coder.compress(phrase);
    // The phrase is not needed again, and its storage, as large as the
    // restored phrase will be, is given back before that one is made: the
    // program then holds two of the three strings at a time, not three, and
    // the restored phrase is made in memory that the system has just had back.
    std::string().swap(phrase);
    if (!writeAndFlush(stdout, kCompressedLabel, compressed, true)) {
      return failWrite();
    }

    step = "restoring the phrase";
    restored = coder.uncompress(compressed);
    if (!writeAndFlush(stdout, kRestoredLabel, restored, true)) {
      return failWrite();
    }
    return 0;
  } catch (const UncodableByte& refused) {
    return fail(refused.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "paircode: out of memory while %s\n", step);
    return 1;
  }
}

}  // namespace paircode::console
