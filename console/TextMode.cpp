#include "console/TextMode.h"

#include <algorithm>
#include <vector>

namespace paircode::console {
namespace {

#ifdef _WIN32
// The Windows runtime delivers CR LF as LF on a text-mode stream.
constexpr bool kRuntimeTranslatesLineEnds = true;
#else
constexpr bool kRuntimeTranslatesLineEnds = false;
#endif

// Bytes fetched by the first call: room for any line typed at a console, small
// enough that a short line costs little.
constexpr std::size_t kFirstChunkSize = 64 * 1024;
// Each later call fetches twice as much as the one before, up to this: few
// calls for a line of hundreds of megabytes, and little left unused in the
// last chunk.
constexpr std::size_t kLargestChunkSize = 4 * 1024 * 1024;

// Bytes that the input stream fetches from the system in one read: enough that
// a long line costs a few hundred reads instead of one per 4 KiB.
constexpr std::size_t kInputBufferSize = 1024 * 1024;

// How a chunk read ended.
enum class ChunkEnd { kLineFeed, kFull, kInputEnded };

// fgets ends what it stores with a NUL but gives no length, and the line may
// hold NULs of its own. The chunk is filled with line feeds beforehand, so the
// stored bytes are followed by the terminating NUL and then only line feeds:
// the last NUL in the chunk is the terminator.
std::size_t storedLength(const char* chunk, std::size_t size) {
  std::size_t end = size;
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

// Replaces `chunk` with what one fgets call stores, at most `size` - 1 bytes:
// up to and with the next line feed, or fewer if input ends first. Gives back
// kLineFeed if the chunk ends in a line feed, kFull if it was filled without
// one (more may follow), and kInputEnded if input ended or failed first.
ChunkEnd readChunk(std::FILE* in, std::string& chunk, std::size_t size) {
  chunk.assign(size, '\n');
  if (std::fgets(&chunk[0], static_cast<int>(size), in) == nullptr) {
    chunk.clear();
    return ChunkEnd::kInputEnded;  // end of input or a read error, with nothing stored
  }
  chunk.resize(storedLength(chunk.data(), size));
  if (!chunk.empty() && chunk.back() == '\n') {
    return ChunkEnd::kLineFeed;
  }
  return chunk.size() == size - 1 ? ChunkEnd::kFull : ChunkEnd::kInputEnded;
}

}  // namespace

void bufferInput(std::FILE* in) {
  // Static, so that it outlives every use of the stream, up to the runtime's
  // own clean-up at exit; it takes memory only as far as it is filled.
  static char buffer[kInputBufferSize];
  std::setvbuf(in, buffer, _IOFBF, sizeof buffer);
}

bool readLine(std::FILE* in, std::string& line) {
  // The first chunk is read into the line itself. A line too long for it is
  // read on in chunks of their own and put together once its length is known:
  // growing one string instead would copy it each time it outgrew its
  // storage, and each copy is fresh memory that the system must hand out.
  ChunkEnd end = readChunk(in, line, kFirstChunkSize);
  if (end == ChunkEnd::kFull) {
    std::vector<std::string> more;
    std::size_t size = kFirstChunkSize;
    std::size_t length = line.size();
    while (end == ChunkEnd::kFull) {
      size = std::min(2 * size, kLargestChunkSize);
      more.emplace_back();
      end = readChunk(in, more.back(), size);
      length += more.back().size();
    }
    line.reserve(length);
    for (std::string& chunk : more) {
      line += chunk;
      std::string().swap(chunk);  // gives its memory back at once
    }
  }

  if (end == ChunkEnd::kLineFeed) {
    line.pop_back();
    if (!kRuntimeTranslatesLineEnds && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    return true;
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
