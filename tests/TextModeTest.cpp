// The two line readers of console/TextMode.h on the same inputs: the plain one
// (stdio) against what a line is, and the fast one (the descriptor read
// straight into the line) against the plain one. Each input comes from a file,
// from a file read from an offset on, and from a pipe, with lines that end on
// and beside the edges of both readers' blocks.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Hex.h"
#include "console/TextMode.h"

namespace paircode {
namespace {

using namespace std::string_literals;
using console::kFirstReadSize;
using console::kLargestChunkSize;

struct Reader {
  const char* name;
  bool (*read)(std::FILE* in, std::string& line);
};

const Reader kPlainReader = {"Plain", console::readLine};
const Reader kFastReader = {"Fast", console::readLineFast};

// GoogleTest prints a parameter into the listing that CTest reads the tests
// from; without these it dumps the object's bytes, pointers and all, which
// change from run to run.
void PrintTo(const Reader& reader, std::ostream* os) {
  *os << reader.name;
}

// What a reader did with one input.
struct Outcome {
  bool succeeded = false;
  std::string line;
  // What a later reader of the file gets once the stream has given back what
  // it read ahead (fflush, which the runtime also does at exit, unlike
  // fclose); from a pipe, nothing is promised.
  std::string rest;
};

// The line of `input`: everything before the first line feed, less one
// carriage return right before it.
std::string lineOf(const std::string& input) {
  std::string line = input.substr(0, input.find('\n'));
  if (line.size() < input.size() && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

// What is left of `input` after its line and line feed.
std::string restOf(const std::string& input) {
  const std::size_t feed = input.find('\n');
  return feed == std::string::npos ? "" : input.substr(feed + 1);
}

void writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      throw std::runtime_error("write failed");
    }
    written += static_cast<std::size_t>(n);
  }
}

std::string readAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// A temporary file holding `bytes`, open for reading at `offset`.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, off_t offset = 0) {
    char path[] = "/tmp/paircode-text-mode.XXXXXX";
    fd_ = ::mkstemp(path);
    if (fd_ < 0) {
      throw std::runtime_error("mkstemp failed");
    }
    ::unlink(path);
    writeAll(fd_, bytes);
    ::lseek(fd_, offset, SEEK_SET);
  }
  ~TempFile() { ::close(fd_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The reader on a stream over its own descriptor for the open file of `fd`,
// which shares the file offset, so that what is left unread can be read from
// `fd` once the stream is done with.
Outcome readFile(const Reader& reader, int fd, const std::string& before) {
  std::FILE* in = ::fdopen(::dup(fd), "r");
  if (in == nullptr) {
    throw std::runtime_error("fdopen failed");
  }
  Outcome outcome;
  outcome.line = before;
  outcome.succeeded = reader.read(in, outcome.line);
  std::fflush(in);
  std::fclose(in);
  outcome.rest = readAll(fd);
  return outcome;
}

// The reader on a pipe that a thread writes `input` into and then closes.
Outcome readPipe(const Reader& reader, const std::string& input, const std::string& before) {
  int ends[2];
  if (::pipe(ends) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::thread writer([&input, end = ends[1]] {
    writeAll(end, input);
    ::close(end);
  });
  std::FILE* in = ::fdopen(ends[0], "r");
  Outcome outcome;
  outcome.line = before;
  outcome.succeeded = reader.read(in, outcome.line);
  readAll(ends[0]);  // lets the writer finish
  writer.join();
  std::fclose(in);
  return outcome;
}

enum class Source { kFile, kFileFromOffset, kPipe };

const char* nameOf(Source source) {
  switch (source) {
    case Source::kFile:
      return "File";
    case Source::kFileFromOffset:
      return "FileFromOffset";
    case Source::kPipe:
      return "Pipe";
  }
  return "";
}

void PrintTo(Source source, std::ostream* os) {
  *os << nameOf(source);
}

// A file read from an offset on starts with these bytes, which no reader may
// see.
const std::string kSkipped = "skipped\nbytes\r\n";

// The reader on `input` from `source`, into a line that holds `before`.
Outcome readFrom(const Reader& reader, Source source, const std::string& input,
                 const std::string& before = "") {
  switch (source) {
    case Source::kFile:
      return readFile(reader, TempFile(input).fd(), before);
    case Source::kFileFromOffset:
      return readFile(reader, TempFile(kSkipped + input, static_cast<off_t>(kSkipped.size())).fd(),
                      before);
    case Source::kPipe:
      return readPipe(reader, input, before);
  }
  return {};
}

// ---------------------------------------------------------------------------
// The line read, and what is left unread.

struct LineCase {
  std::string name;
  std::string input;
};

// `length` letters, so that a line feed or carriage return placed after them
// is the only one.
std::string letters(std::size_t length) {
  std::string text(length, 'a');
  for (std::size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>('a' + i % 26);
  }
  return text;
}

std::vector<LineCase> lineCases() {
  std::vector<LineCase> cases = {
      {"Empty", ""},
      {"OnlyLineFeed", "\n"},
      {"OnlyCrLf", "\r\n"},
      {"NoLineFeed", "abc"},
      {"CrAtEndOfInput", "ab\r"},
      {"CrLfThenMore", "ab\r\ncd\r\n"},
      {"TwoCrs", "ab\r\r\n"},
      {"CrInside", "a\rb\nc"},
      {"Nuls", "a\0b\0\n\0c\n"s},
      {"CtrlZ",
       "ab\x1A"
       "cd\nef"},
      // A short line at the start of a long file: the rest is given back.
      {"ShortLineLongRest", "ab\n" + letters(3 * kFirstReadSize)},
      // A long line with more after it than one read holds.
      {"LongLineLongRest", letters(kFirstReadSize + 7) + "\r\n" + letters(3 * kFirstReadSize)},
  };
  // The ends of the blocks: the plain reader's first chunk holds one byte less
  // than kFirstReadSize (fgets keeps one for its NUL), the fast reader's first
  // block all of it; the next chunk of either is twice as large.
  const std::vector<std::pair<const char*, std::size_t>> edges = {
      {"PlainFirst", kFirstReadSize - 1},
      {"First", kFirstReadSize},
      {"PlainSecond", 3 * kFirstReadSize - 2},
      {"Second", 3 * kFirstReadSize},
  };
  for (const auto& [edgeName, edge] : edges) {
    const std::string edgeText = edgeName;
    cases.push_back({"CrLfAcross" + edgeText, letters(edge - 1) + "\r\nnext\n"});
    cases.push_back({"LineFeedAfter" + edgeText, letters(edge) + "\nnext\n"});
    cases.push_back({"LineFeedBefore" + edgeText, letters(edge - 1) + "\nnext\n"});
    cases.push_back({"InputEndsAt" + edgeText, letters(edge)});
  }
  // Past the first chunk of the largest size, which only a line from a pipe
  // reaches: the chunks double from twice kFirstReadSize up to it.
  std::size_t chunked = kFirstReadSize;
  for (std::size_t size = 2 * kFirstReadSize; size < kLargestChunkSize; size *= 2) {
    chunked += size;
  }
  cases.push_back(
      {"CrLfAcrossLargestChunk", letters(chunked + kLargestChunkSize - 1) + "\r\nnext\n"});
  return cases;
}

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadLine : public ::testing::TestWithParam<std::tuple<LineCase, Source>> {};

TEST_P(ReadLine, FastReaderReadsWhatThePlainOneReads) {
  const auto& [c, source] = GetParam();
  const Outcome plain = readFrom(kPlainReader, source, c.input);
  const Outcome fast = readFrom(kFastReader, source, c.input);

  EXPECT_TRUE(plain.succeeded);
  EXPECT_TRUE(plain.line == lineOf(c.input)) << "plain line of " << plain.line.size() << " bytes";
  EXPECT_EQ(fast.succeeded, plain.succeeded);
  // Compared whole, but shown as hex only when short.
  EXPECT_TRUE(fast.line == plain.line)
      << "fast line of " << fast.line.size() << " bytes, plain line of " << plain.line.size()
      << (fast.line.size() < 64 ? ": fast " + testing::toHex(fast.line) : std::string());
  if (source != Source::kPipe) {
    EXPECT_TRUE(plain.rest == restOf(c.input)) << "plain left " << plain.rest.size() << " bytes";
    EXPECT_TRUE(fast.rest == restOf(c.input)) << "fast left " << fast.rest.size() << " bytes";
    // The fast reader's storage for a line from a file: all that the file
    // holds from where it starts and one byte more, and nothing for the bytes
    // before that; or its first block, which a string that grows from there
    // may round up to twice its size.
    EXPECT_LE(fast.line.capacity(), std::max(2 * kFirstReadSize, c.input.size() + 1));
  }
}

std::string caseName(const ::testing::TestParamInfo<ReadLine::ParamType>& test) {
  return std::get<0>(test.param).name + nameOf(std::get<1>(test.param));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadLine,
    ::testing::Combine(::testing::ValuesIn(lineCases()),
                       ::testing::Values(Source::kFile, Source::kFileFromOffset, Source::kPipe)),
    caseName);

// ---------------------------------------------------------------------------
// Failed reads, lines that are handed over at once, reads that a signal cuts
// short.

class EachReader : public ::testing::TestWithParam<Reader> {};

TEST_P(EachReader, DirectoryIsAReadError) {
  const int fd = ::open("/", O_RDONLY);
  ASSERT_GE(fd, 0);
  std::FILE* in = ::fdopen(fd, "r");
  std::string line = "old";
  errno = 0;
  EXPECT_FALSE(GetParam().read(in, line));
  EXPECT_EQ(errno, EISDIR);
  std::fclose(in);
}

TEST_P(EachReader, ClosedDescriptorIsAReadError) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  std::FILE* in = ::fdopen(ends[0], "r");
  ::close(ends[0]);  // the stream's descriptor is gone
  std::string line;
  errno = 0;
  EXPECT_FALSE(GetParam().read(in, line));
  EXPECT_EQ(errno, EBADF);
  std::fclose(in);
}

// The line read replaces what the string held: a string used before keeps
// none of its old bytes, from a file as from a pipe.
TEST_P(EachReader, ReplacesWhatTheLineHeld) {
  for (const Source source : {Source::kFile, Source::kPipe}) {
    SCOPED_TRACE(nameOf(source));
    const Outcome outcome = readFrom(GetParam(), source, "new\nmore\n", "old");
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.line, "new");
  }
}

// A stream with no descriptor under it (one of fmemopen's) is read through
// stdio: having no descriptor is not a read error.
TEST_P(EachReader, StreamWithoutDescriptorIsRead) {
  char text[] = "ab\r\ncd\n";
  std::FILE* in = ::fmemopen(text, sizeof text - 1, "r");
  ASSERT_NE(in, nullptr);
  ASSERT_LT(::fileno(in), 0) << "this stream has a descriptor after all";
  std::string line = "old";
  EXPECT_TRUE(GetParam().read(in, line));
  EXPECT_EQ(line, "ab");
  std::fclose(in);
}

// A line of a pipe whose writer keeps it open is handed over as soon as its
// line feed has arrived, as a line typed at a terminal is: a reader that
// waited for more would wait for ever. The writer gives up after a while (and
// says so) rather than hang the test.
TEST_P(EachReader, LineIsHandedOverBeforeMoreArrives) {
  int data[2];
  int done[2];
  ASSERT_EQ(::pipe(data), 0);
  ASSERT_EQ(::pipe(done), 0);
  std::atomic<bool> gaveUp{false};
  std::thread writer([&] {
    writeAll(data[1], "first\nsecond");
    pollfd readerDone = {done[0], POLLIN, 0};
    if (::poll(&readerDone, 1, 10000) == 0) {
      gaveUp = true;
    }
    ::close(data[1]);
  });
  std::FILE* in = ::fdopen(data[0], "r");
  std::string line;
  EXPECT_TRUE(GetParam().read(in, line));
  writeAll(done[1], "x");
  writer.join();
  EXPECT_FALSE(gaveUp) << "the reader waited for more than its line";
  EXPECT_EQ(line, "first");
  std::fclose(in);
  ::close(done[0]);
  ::close(done[1]);
}

INSTANTIATE_TEST_SUITE_P(Readers, EachReader, ::testing::Values(kPlainReader, kFastReader),
                         [](const auto& test) { return std::string(test.param.name); });

// A signal whose handler does not restart reads cuts a waiting read short with
// EINTR: the fast reader reads again. (The plain reader's stdio takes EINTR
// for a read error; the program installs no such handler, so it never sees
// one.)
TEST(FastReader, ReadCutShortBySignalIsMadeAgain) {
  struct sigaction interrupt = {};
  interrupt.sa_handler = [](int) {};
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;  // no SA_RESTART
  struct sigaction before = {};
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &before), 0);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pthread_t reader = ::pthread_self();
  std::thread writer([&] {
    // The signals come while the reader waits for its first byte, and while
    // it waits for the rest of the line.
    for (int i = 0; i < 5; ++i) {
      ::usleep(20000);
      ::pthread_kill(reader, SIGUSR1);
    }
    writeAll(ends[1], "ab");
    for (int i = 0; i < 5; ++i) {
      ::usleep(20000);
      ::pthread_kill(reader, SIGUSR1);
    }
    writeAll(ends[1], "cd\nef");
    ::close(ends[1]);
  });
  std::FILE* in = ::fdopen(ends[0], "r");
  std::string line;
  const bool succeeded = console::readLineFast(in, line);
  writer.join();
  std::fclose(in);
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(line, "abcd");
}

}  // namespace
}  // namespace paircode
