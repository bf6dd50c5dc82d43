// paircode: asks for a phrase, shows it compressed by pair substitution, then
// shows it restored from the compressed bytes alone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "coder/PairCodec.h"
#include "console/TextMode.h"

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

int main() {
  std::string phrase;
  std::string compressed;
  std::string restored;
  const char* step = "reading the phrase";
  paircode::console::bufferInput(stdin);
  try {
    if (!paircode::console::writeAndFlush(stdout, kPrompt)) {
      return failWrite();
    }
    if (!paircode::console::readLine(stdin, phrase)) {
      return fail("read error", std::strerror(errno));
    }

    step = "compressing the phrase";
    compressed = paircode::compressPhrase(phrase);
    if (!paircode::console::writeAndFlush(stdout, kCompressedLabel, compressed, true)) {
      return failWrite();
    }

    step = "restoring the phrase";
    restored = paircode::uncompressPhrase(compressed);
    if (!paircode::console::writeAndFlush(stdout, kRestoredLabel, restored, true)) {
      return failWrite();
    }
    return 0;
  } catch (const paircode::UncodableByte& refused) {
    return fail(refused.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "paircode: out of memory while %s\n", step);
    return 1;
  }
}
