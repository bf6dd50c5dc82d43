// What the last call of the C interface that failed met (web/Bindings.cpp
// gives it to JavaScript): its kind, the console's words for it, and for a
// refusal the byte's position and value. It lives in storage of its own, so
// that telling that memory ran out allocates nothing.
#pragma once

#include <cstddef>

namespace paircode::web {

// errorKinds of the contract.
enum ErrorKind : int { kNoError = 0, kRefused = 1, kOutOfMemory = 2, kInvalid = 3 };

struct LastError {
  ErrorKind kind = kNoError;
  std::size_t position = 0;
  unsigned value = 0;
  char message[128] = "";
};

const LastError& lastError();

void setError(ErrorKind kind, const char* message, std::size_t position = 0, unsigned value = 0);

// The console's words for memory running out at `step` (coder/Messages.h).
void setOutOfMemory(const char* step);

void clearError();

}  // namespace paircode::web
