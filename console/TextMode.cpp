#include "console/TextMode.h"

#include <cstring>

namespace paircode::console {
namespace {

#ifdef _WIN32
// The Windows runtime delivers CR LF as LF on a text-mode stream.
constexpr bool kRuntimeTranslatesLineEnds = true;
#else
constexpr bool kRuntimeTranslatesLineEnds = false;
#endif

// Bytes fetched per call: large enough that a line of hundreds of megabytes
// costs few calls, small enough to sit on the stack.
constexpr int kChunkSize = 64 * 1024;

// fgets ends what it stores with a NUL but gives no length, and the line may
// hold NULs of its own. The chunk is filled with line feeds beforehand, so the
// stored bytes are followed by the terminating NUL and then only line feeds:
// the last NUL in the chunk is the terminator.
std::size_t storedLength(const char* chunk) {
  std::size_t end = kChunkSize;
  while (end > 0 && chunk[end - 1] != '\0') {
    --end;
  }
  return end - 1;
}

// Writes all of `bytes`. An empty view may have no data pointer at all, and
// fwrite must be given a valid one even to write nothing, so nothing is written
// then.
bool writeAll(std::FILE* out, std::string_view bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace

bool readLine(std::FILE* in, std::string& line) {
  line.clear();
  char chunk[kChunkSize];
  for (;;) {
    std::memset(chunk, '\n', sizeof chunk);
    if (std::fgets(chunk, kChunkSize, in) == nullptr) {
      break;  // end of input or a read error, with nothing stored
    }
    const std::size_t length = storedLength(chunk);
    const bool lineEnded = length > 0 && chunk[length - 1] == '\n';
    line.append(chunk, lineEnded ? length - 1 : length);
    if (lineEnded) {
      if (!kRuntimeTranslatesLineEnds && !line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return true;
    }
  }
  return std::ferror(in) == 0;
}

bool writeAndFlush(std::FILE* out, std::string_view text, std::string_view bytes, bool endLine) {
  if (!writeAll(out, text) || !writeAll(out, bytes)) {
    return false;
  }
  if (endLine && std::fputc('\n', out) == EOF) {
    return false;
  }
  return std::fflush(out) == 0;
}

}  // namespace paircode::console
