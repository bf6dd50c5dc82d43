// Memory that runs out at any allocation of the dialogue ends it with one line
// on standard error and status 1: never an abort, never a result line for a
// phrase that was not read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "ConsoleWords.h"
#include "RunProgram.h"

namespace paircode {
namespace {

using testing::consoleWords;
using testing::Launch;
using testing::Outcome;
using testing::runProgram;

// The error line of memory running out at a step (readingThePhrase, say).
std::string outOfMemoryLine(const char* step) {
  return consoleWords("prefix") + consoleWords("outOfMemoryWhile", {{"step", consoleWords(step)}}) +
         "\n";
}

// Runs the dialogue on `input` once for each allocation it makes, with that
// allocation failing, checks that each run reports it as one line and shows
// no result it has not got, and gives back the steps that ran out of memory.
std::set<std::string> stepsThatRunOut(const std::string& input, bool throughPipe) {
  const std::pair<std::string, std::string> lines[] = {
      {"reading", outOfMemoryLine("readingThePhrase")},
      {"compressing", outOfMemoryLine("compressingThePhrase")},
      {"restoring", outOfMemoryLine("restoringThePhrase")},
  };
  std::set<std::string> stepsHit;
  for (int allocation = 1;; ++allocation) {
    if (allocation >= 200) {
      ADD_FAILURE() << "the dialogue never got through";
      break;
    }
    Launch launch;
    launch.argv = {PAIRCODE_FAILING_NEW_COMMAND};
    launch.input = input;
    launch.inputThroughPipe = throughPipe;
    launch.environment = {{"PAIRCODE_FAIL_ALLOCATION", std::to_string(allocation)}};
    const Outcome outcome = runProgram(launch);
    if (outcome.exitStatus == 0) {
      break;  // past the last allocation: the run succeeds
    }
    SCOPED_TRACE("allocation " + std::to_string(allocation));
    EXPECT_EQ(outcome.exitStatus, 1);
    const auto line = std::find_if(std::begin(lines), std::end(lines),
                                   [&](const auto& l) { return l.second == outcome.errors; });
    if (line == std::end(lines)) {
      ADD_FAILURE() << outcome.errors;
      break;
    }
    const std::string& step = line->first;
    stepsHit.insert(step);
    EXPECT_EQ(outcome.output.find(consoleWords("restoredLabel")), std::string::npos);
    if (step != "restoring") {
      EXPECT_EQ(outcome.output.find(consoleWords("compressedLabel")), std::string::npos);
    }
  }
  return stepsHit;
}

// Long enough that reading the line takes several allocations.
std::string longPhrase(std::size_t length) {
  std::string phrase;
  for (std::size_t i = 0; i < length; ++i)
    phrase += static_cast<char>('a' + i % 7);
  return phrase;
}

TEST(OutOfMemory, EveryAllocationThatFailsIsReported) {
  // The restored phrase is written into the phrase's storage, which holds it
  // where the line ended in a line feed: restoring allocates nothing that
  // could fail.
  EXPECT_EQ(stepsThatRunOut(longPhrase(300000) + "\n", false),
            (std::set<std::string>{"reading", "compressing"}));
}

TEST(OutOfMemory, RestoringThatRunsOutIsReportedAsRestoring) {
  // A line of odd length that the end of input ends, from a pipe, is read
  // into storage of its exact length, and its restored phrase, one pad byte
  // longer, makes it grow.
  EXPECT_EQ(stepsThatRunOut(longPhrase(300001), true),
            (std::set<std::string>{"reading", "compressing", "restoring"}));
}

}  // namespace
}  // namespace paircode
