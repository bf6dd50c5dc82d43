/*
 * Converts between bytes and hex text; parsing throws std::invalid_argument on a character that is
 * no digit or on a digit left unpaired.
 */
#include "Hex.h"

#include <stdexcept>

namespace paircode::testing {
namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  throw std::invalid_argument(std::string("not a hex digit: ") + c);
}

}  // namespace

std::string fromHex(std::string_view hex) {
  std::string bytes;
  // -1 means no digit is waiting; a space leaves it alone, so "6 1" also gives 0x61.
  int high = -1;
  for (const char c : hex) {
    if (c == ' ')
      continue;
    const int digit = digitValue(c);
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0)
    throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

std::string toHex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    // Unsigned first: where char is signed, 0x80 is negative and its shift would index before
    // kDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (!hex.empty())
      hex += ' ';
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

}  // namespace paircode::testing
