// Byte strings written as hexadecimal in test tables: "61 62 80" is a, b, 0x80.
#pragma once

#include <string>
#include <string_view>

namespace paircode::testing {

// Parses pairs of hex digits, ignoring spaces.
std::string fromHex(std::string_view hex);

// Shows bytes as "61 62 80", so that a mismatch names the bytes that differ.
std::string toHex(std::string_view bytes);

}  // namespace paircode::testing
