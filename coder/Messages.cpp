/*
 * Assembles the failure texts that carry a run-time value, each returned as a new string.
 */
#include "coder/Messages.h"

namespace paircode::messages {

std::string outOfMemoryWhile(const char* step) {
  return std::string(kOutOfMemoryWhile) + step;
}

std::string cannotCodeByte(std::size_t position, unsigned char value) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "cannot code byte 0x";
  // High four bits first, always two digits: 0xc3 gives index 12, 'c', then 3, '3'.
  text += kHex[value >> 4];
  text += kHex[value & 0x0F];
  text += " at position " + std::to_string(position);
  text += ": only 7-bit characters (0x00 to 0x7f) can be coded";
  return text;
}

}  // namespace paircode::messages
