// The words that paircode shows, in one place: the dialogue's prompt and
// labels, and every failure it reports, which the console prints on standard
// error after kPrefix. The page shows the same words, which its module takes
// from here. The manual page's DIAGNOSTICS quote the failures, and a test
// holds it to them.
#pragma once

#include <cstddef>
#include <string>

namespace paircode::messages {

// The dialogue's prompt and the labels of its two result lines, each 22
// characters wide, so that the typed, the compressed and the restored phrase
// all start in the same column.
inline constexpr char kPrompt[] = "Enter Phrase        : ";
inline constexpr char kCompressedLabel[] = "Compressed Phrase   : ";
inline constexpr char kRestoredLabel[] = "Uncompressed Phrase : ";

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
// `value`, 0x80 or above (coder/Format.h, rule P1), naming both.
std::string cannotCodeByte(std::size_t position, unsigned char value);

}  // namespace paircode::messages
