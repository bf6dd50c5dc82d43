/*
 * Keeps one failure record for the module, overwritten by each set and emptied by clearError().
 */
#include "web/LastError.h"

#include <cstdio>
#include <cstring>

#include "coder/Messages.h"

namespace paircode::web {
namespace {

LastError last;

}  // namespace

const LastError& lastError() {
  return last;
}

void setError(ErrorKind kind, const char* message, std::size_t position, unsigned value) {
  last.kind = kind;
  last.position = position;
  last.value = value;
  // Cuts a longer message to 127 characters and the terminator.
  std::snprintf(last.message, sizeof last.message, "%s", message);
}

void setOutOfMemory(const char* step) {
  setError(kOutOfMemory, messages::kOutOfMemoryWhile);
  // strncat's bound does not count the terminator it adds, hence the 1.
  std::strncat(last.message, step, sizeof last.message - std::strlen(last.message) - 1);
}

void clearError() {
  setError(kNoError, "");
}

}  // namespace paircode::web
