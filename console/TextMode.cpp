#include "console/TextMode.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace paircode::console {
namespace {

// Where the platforms differ. The Windows runtime's text mode (a CR LF arrives
// as LF, a Ctrl-Z ends the input) is done inside the runtime, on its stdio as
// on its _read, and a descriptor's bytes are not the text; so on Windows both
// readers are the stdio one and leave the CR of CR LF to the runtime. On POSIX
// the descriptor's bytes are the text: readLineFast reads them itself.
#ifdef _WIN32
constexpr bool kRuntimeTranslatesLineEnds = true;
#else
constexpr bool kRuntimeTranslatesLineEnds = false;
#endif

// Bytes that the input stream fetches from the system in one read: enough that
// a long line costs a few hundred reads instead of one per 4 KiB.
constexpr std::size_t kInputBufferSize = 1024 * 1024;

// How a chunk read ended. Only the descriptor reader tells a failed read from
// the end of input at once; stdio's reader asks ferror afterwards.
enum class ChunkEnd { kLineFeed, kFull, kInputEnded, kReadFailed };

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

// Drops the line feed at the end of `line`, and the carriage return before it
// where the runtime has not dropped that already.
void dropLineEnd(std::string& line) {
  line.pop_back();
  if (!kRuntimeTranslatesLineEnds && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
}

// Reads on a line that has outgrown its first block, in chunks of their own
// that double from twice kFirstReadSize up to kLargestChunkSize, each read by
// readChunk(chunk, size), and puts them onto `line` at once, when its length
// is known: growing one string instead would copy it each time it outgrew its
// storage, and each copy is fresh memory that the system must hand out. Gives
// back how the last chunk ended.
template <typename ReadChunk>
ChunkEnd readRestOfLine(std::string& line, ReadChunk readChunk) {
  std::vector<std::string> more;
  std::size_t size = kFirstReadSize;
  std::size_t length = line.size();
  ChunkEnd end = ChunkEnd::kFull;
  while (end == ChunkEnd::kFull) {
    size = std::min(2 * size, kLargestChunkSize);
    more.emplace_back();
    end = readChunk(more.back(), size);
    length += more.back().size();
  }
  if (length > line.max_size()) {
    throw std::bad_alloc();  // too long for one string (32-bit): memory has run out for it
  }
  line.reserve(length);
  for (std::string& chunk : more) {
    line += chunk;
    std::string().swap(chunk);  // gives its memory back at once
  }
  return end;
}

#ifndef _WIN32
// The bytes that `fd` still holds from `offset` on, if it is a regular file
// that fstat can size and that fits in the machine's memory, else 0. Only a
// hint: the file may grow or shrink while it is read. A file larger than
// memory is not taken as the line's length, as a block that large may be
// refused even when the line itself, which may be short, would fit.
std::size_t bytesLeftInFile(int fd, off_t offset) {
  struct stat status;
  if (offset < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size <= offset) {
    return 0;
  }
  const auto left = static_cast<std::uintmax_t>(status.st_size - offset);
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0 &&
      left / static_cast<std::uintmax_t>(pageSize) >= static_cast<std::uintmax_t>(pages)) {
    return 0;
  }
  return left < SIZE_MAX ? static_cast<std::size_t>(left) : 0;
}

// Reads from `fd` onto the end of `block` until it holds `size` bytes
// (kFull), a line feed has arrived (kLineFeed: `block` then ends with it, and
// `pastLine` more bytes were read beyond it), input ends (kInputEnded) or a
// read fails (kReadFailed, with errno set); a read cut short by a signal is
// made again. The storage is reserved at once, but each read asks for no more
// than kReadSize bytes, made room for (resize writes zeros) right before it:
// the system then copies into memory that is in the cache, which matters most
// on a pipe, whose writer waits while the reader copies. Each read is searched
// for the line feed as it arrives, so no byte is looked at twice.
ChunkEnd readOnto(int fd, std::string& block, std::size_t size, std::size_t& pastLine) {
  if (block.capacity() < size) {
    block.reserve(size);
  }
  std::size_t filled = block.size();
  ChunkEnd end = ChunkEnd::kFull;
  while (filled < size) {
    block.resize(filled + std::min(size - filled, kReadSize));
    const ssize_t got = ::read(fd, &block[filled], block.size() - filled);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      end = ChunkEnd::kReadFailed;
      break;
    }
    if (got == 0) {
      end = ChunkEnd::kInputEnded;
      break;
    }
    const auto arrived = static_cast<std::size_t>(got);
    if (const void* feed = std::memchr(&block[filled], '\n', arrived)) {
      const std::size_t lineEnd =
          static_cast<std::size_t>(static_cast<const char*>(feed) - block.data()) + 1;
      pastLine = filled + arrived - lineEnd;
      filled = lineEnd;
      end = ChunkEnd::kLineFeed;
      break;
    }
    filled += arrived;
  }
  block.resize(filled);
  return end;
}

// readLineFast on a descriptor. As long as the line's length is bounded by
// what is known (the first read, or all of a regular file), it is read
// straight into its own storage. A line that goes on past that (from a pipe or
// a terminal, or a file that grew) is read on in chunks of their own and put
// together once, as readLine does: growing the storage instead would copy it
// each time it outgrew itself. On a seekable descriptor what was read past the
// line feed is given back with lseek.
bool readDescriptorLine(int fd, std::string& line) {
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  const bool seekable = start >= 0;
  // All of a file and one byte more, so that its end is seen with no growing.
  const std::size_t fileBytes = bytesLeftInFile(fd, start);
  const std::size_t known = fileBytes > 0 ? fileBytes + 1 : 0;

  // The first block is no larger than kFirstReadSize, so that a short line at
  // the start of a long file takes little memory; only a longer one makes room
  // for all of the file.
  line.clear();
  std::size_t pastLine = 0;
  ChunkEnd end =
      readOnto(fd, line, known > 0 ? std::min(known, kFirstReadSize) : kFirstReadSize, pastLine);
  if (end == ChunkEnd::kFull && known > line.size()) {
    end = readOnto(fd, line, known, pastLine);
  }

  if (end == ChunkEnd::kFull) {
    end = readRestOfLine(line, [&](std::string& chunk, std::size_t size) {
      return readOnto(fd, chunk, size, pastLine);
    });
  }

  switch (end) {
    case ChunkEnd::kLineFeed:
      if (seekable && pastLine > 0) {
        ::lseek(fd, -static_cast<off_t>(pastLine), SEEK_CUR);
      }
      dropLineEnd(line);
      return true;
    case ChunkEnd::kReadFailed:
      return false;
    default:
      return true;  // end of input ends the line
  }
}
#endif

}  // namespace

void bufferInput(std::FILE* in) {
  // Static, so that it outlives every use of the stream, up to the runtime's
  // own clean-up at exit; it takes memory only as far as it is filled.
  static char buffer[kInputBufferSize];
  std::setvbuf(in, buffer, _IOFBF, sizeof buffer);
}

bool readLine(std::FILE* in, std::string& line) {
  // The first chunk is read into the line itself.
  ChunkEnd end = readChunk(in, line, kFirstReadSize);
  if (end == ChunkEnd::kFull) {
    end = readRestOfLine(
        line, [in](std::string& chunk, std::size_t size) { return readChunk(in, chunk, size); });
  }

  if (end == ChunkEnd::kLineFeed) {
    dropLineEnd(line);
    return true;
  }
  return std::ferror(in) == 0;
}

bool readLineFast(std::FILE* in, std::string& line) {
#ifdef _WIN32
  return readLine(in, line);
#else
  const int fd = ::fileno(in);
  return fd >= 0 ? readDescriptorLine(fd, line) : readLine(in, line);
#endif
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
