#include "coder/Format.h"

#include <string>

namespace paircode {
namespace {

std::string describeUncodable(std::size_t position, unsigned char value) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "cannot code byte 0x";
  text += kHex[value >> 4];
  text += kHex[value & 0x0F];
  text += " at position " + std::to_string(position);
  text += ": only 7-bit characters (0x00 to 0x7f) can be coded";
  return text;
}

}  // namespace

UncodableByte::UncodableByte(std::size_t position, unsigned char value)
    : std::invalid_argument(describeUncodable(position, value)),
      position_(position),
      value_(value) {}

}  // namespace paircode
