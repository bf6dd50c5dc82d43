// Memory that runs out at any allocation of the dialogue ends it with one line
// on standard error and status 1: never an abort, never a result line for a
// phrase that was not read whole.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "RunProgram.h"

namespace paircode {
namespace {

using testing::Launch;
using testing::Outcome;
using testing::runProgram;

TEST(OutOfMemory, EveryAllocationThatFailsIsReported) {
  // Long enough that reading the line takes several allocations.
  std::string phrase;
  for (int i = 0; i < 300000; ++i)
    phrase += static_cast<char>('a' + i % 7);
  const std::regex oneLine(
      "paircode: out of memory while (reading|compressing|restoring) "
      "the phrase\n");

  std::set<std::string> stepsHit;
  int allocation = 1;
  for (;; ++allocation) {
    ASSERT_LT(allocation, 200) << "the dialogue never got through";
    Launch launch;
    launch.argv = {PAIRCODE_FAILING_NEW_COMMAND};
    launch.input = phrase + "\n";
    launch.environment = {{"PAIRCODE_FAIL_ALLOCATION", std::to_string(allocation)}};
    const Outcome outcome = runProgram(launch);
    if (outcome.exitStatus == 0) {
      break;  // past the last allocation: the run succeeds
    }
    SCOPED_TRACE("allocation " + std::to_string(allocation));
    EXPECT_EQ(outcome.exitStatus, 1);
    std::smatch step;
    ASSERT_TRUE(std::regex_match(outcome.errors, step, oneLine)) << outcome.errors;
    stepsHit.insert(step[1]);
    EXPECT_EQ(outcome.output.find("Uncompressed Phrase"), std::string::npos);
    if (step[1] != "restoring") {
      EXPECT_EQ(outcome.output.find("Compressed Phrase"), std::string::npos);
    }
  }
  // The restored phrase is written into the phrase's storage, which holds it:
  // restoring allocates nothing that could fail.
  EXPECT_EQ(stepsHit, (std::set<std::string>{"reading", "compressing"}));
}

}  // namespace
}  // namespace paircode
