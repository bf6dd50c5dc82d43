// The words of every failure that paircode reports, in one place: the console
// prints them on standard error after kPrefix, and the page shows the same
// words, which its module takes from here. The manual page's DIAGNOSTICS quote
// them, and a test holds it to them.
#pragma once

#include <cstddef>
#include <string>

namespace paircode::messages {

// What every line on standard error begins with.
inline constexpr char kPrefix[] = "paircode: ";

// Standard input or output failed; ": " and the system's reason follow.
inline constexpr char kReadError[] = "read error";
inline constexpr char kWriteError[] = "write error";

// Memory ran out; one of the steps below follows.
inline constexpr char kOutOfMemoryWhile[] = "out of memory while ";
inline constexpr char kReadingThePhrase[] = "reading the phrase";
inline constexpr char kCompressingThePhrase[] = "compressing the phrase";
inline constexpr char kRestoringThePhrase[] = "restoring the phrase";

// "out of memory while " and `step`.
std::string outOfMemoryWhile(const char* step);

// The refusal of a phrase whose byte at `position` (counted from 1) is
// `value`, 0x80 or above (coder/Format.h, rule P1):
//
//   cannot code byte 0xc3 at position 4: only 7-bit characters (0x00 to 0x7f)
//   can be coded
std::string cannotCodeByte(std::size_t position, unsigned char value);

}  // namespace paircode::messages
