/*
 * Builds the exception that reports an uncodable byte.
 */
#include "coder/Format.h"

#include "coder/Messages.h"

namespace paircode {

// The base keeps its own copy of the message.
UncodableByte::UncodableByte(std::size_t position, unsigned char value)
    : std::invalid_argument(messages::cannotCodeByte(position, value)),
      position_(position),
      value_(value) {}

}  // namespace paircode
