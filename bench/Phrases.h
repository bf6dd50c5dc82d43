// The phrases the benchmarks code: English text, and the worst case for the
// table's scans.
#pragma once

#include <cstddef>
#include <string>

namespace paircode::bench {

// Requires a folder of text files. Gives back `length` bytes of English: the
// files' text with every byte of 0x80 and above dropped and every line feed
// turned into a space, repeated to length. Gives back an empty string if the
// folder holds no such text.
std::string englishPhrase(const std::string& folder, std::size_t length);

// Gives back `length` random base64 characters (always the same ones). Its
// table fills with the first 128 distinct pairs almost at once, and only about
// one later pair in 32 is among them: nearly every lookup scans the whole table
// and misses.
std::string worstPhrase(std::size_t length);

}  // namespace paircode::bench
