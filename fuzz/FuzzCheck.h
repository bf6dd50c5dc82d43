// Checks for the fuzz targets. Unlike assert, a check is never compiled out:
// a failed check prints what failed and aborts in every build type, so that
// libFuzzer and the corpus replay both see it as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace paircode::fuzz {

// Requires a condition and its source text. Gives back nothing if the
// condition holds; otherwise writes the text and place to standard error and
// ends the process with std::abort.
inline void check(bool holds, const char* text, const char* file, int line) {
  if (!holds) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, text);
    std::abort();
  }
}

}  // namespace paircode::fuzz

#define PAIRCODE_CHECK(condition) \
  ::paircode::fuzz::check(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
