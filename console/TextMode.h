// Text-mode console input and output for the dialogue.
//
// Lines are read and written as the home platform's runtime does it in text
// mode: a line ends at a line feed, and a carriage return right before that
// line feed belongs to the line end, not to the line. Where the runtime already
// turns CR LF into LF on input (Windows), it is left to the runtime, so that the
// work is never done twice; elsewhere it is done here. Output line breaks are
// written as '\n' and left to the runtime.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace paircode::console {

// Requires an open input stream that nothing has been read from yet, and is
// called for one stream only. Gives it a buffer of its own, much larger than
// the runtime's usual few kilobytes, so that a line of hundreds of megabytes
// takes few reads from the system; a stream on a terminal still hands over
// each line as soon as it is typed. If the runtime refuses the buffer, the
// stream keeps its own and works as before.
void bufferInput(std::FILE* in);

// Requires an open input stream. Replaces `line` with every byte up to the
// first line feed, which is consumed and dropped together with one carriage
// return right before it; bytes after the line feed are left unread. End of
// input before or inside the line is no error: `line` holds what was read.
// Gives back false on a read error, with errno set by the failing read.
// std::bad_alloc is thrown if the line does not fit in memory.
//
// This is the plain reader, on the runtime's stdio: a long line is read in
// chunks of its own and copied together once.
bool readLine(std::FILE* in, std::string& line);

// The block sizes of both readers, which the tests put lines across. A line
// is first read into a block of kFirstReadSize bytes: room for any line typed
// at a terminal, little memory for a short line. A longer one goes on in
// chunks that double up to kLargestChunkSize (few of them for a line of
// hundreds of megabytes, little left unused in the last), except that
// readLineFast reads all of a regular file into one block. No read of
// readLineFast asks for more than kReadSize bytes.
inline constexpr std::size_t kFirstReadSize = 64 * 1024;
inline constexpr std::size_t kLargestChunkSize = 4 * 1024 * 1024;
inline constexpr std::size_t kReadSize = 64 * 1024;

// Does what readLine does, with the same result, on a stream that nothing has
// been read from through stdio yet. Where the stream's bytes are the text
// (POSIX), it reads the stream's descriptor straight into `line`; elsewhere,
// or on a stream without a descriptor, it is readLine.
//
// What is left unread: on a seekable descriptor (a file), exactly the bytes
// after the line feed, as readLine leaves them once stdio has given back what
// it read ahead (fflush, and exit); on a pipe or a terminal, whatever arrived
// with the line is consumed, as stdio consumes what it buffers.
bool readLineFast(std::FILE* in, std::string& line);

// Requires an open output stream. Writes `text` and then `bytes` unchanged, a
// line break if `endLine`, and flushes, so that it is on the screen before the
// next read. Gives back false if any of it could not be written or flushed,
// with errno set by the failing write.
bool writeAndFlush(std::FILE* out, std::string_view text, std::string_view bytes = {},
                   bool endLine = false);

}  // namespace paircode::console
