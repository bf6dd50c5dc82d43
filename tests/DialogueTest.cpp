// End-to-end tests of the dialogue: the built program is run with given
// standard input, and its standard output, standard error and exit status are
// checked byte for byte.
//
//   dialogue_test --program=PATH [--wrapper=CMD] [--line-end=lf|crlf]
//
// --wrapper runs the program through another one (an emulator, say), and
// --line-end names how the platform's runtime writes a line break.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Hex.h"
#include "RunProgram.h"

namespace paircode {
namespace {

using namespace std::string_literals;
using testing::fromHex;
using testing::Launch;
using testing::Outcome;
using testing::runProgram;
using testing::toHex;

struct Platform {
  std::vector<std::string> command;  // wrapper and program
  std::string lineEnd = "\n";
};

Platform& platform() {
  static Platform instance;
  return instance;
}

const std::string kPrompt = "Enter Phrase        : ";
const std::string kCompressedLabel = "Compressed Phrase   : ";
const std::string kRestoredLabel = "Uncompressed Phrase : ";

Outcome run(Launch launch) {
  launch.argv.insert(launch.argv.begin(), platform().command.begin(), platform().command.end());
  return runProgram(launch);
}

Outcome runWithInput(const std::string& input) {
  Launch launch;
  launch.input = input;
  return run(launch);
}

// ---------------------------------------------------------------------------
// The dialogue: standard input in, both result lines out.

struct DialogueCase {
  const char* name;
  std::string input;
  const char* compressedHex;
  std::string restored;
};

// The whole standard output of a run that codes the phrase.
std::string expectedOutput(const DialogueCase& c) {
  const std::string& end = platform().lineEnd;
  return kPrompt + kCompressedLabel + fromHex(c.compressedHex) + end + kRestoredLabel + c.restored +
         end;
}

void PrintTo(const DialogueCase& c, std::ostream* os) {
  *os << c.name;
}

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, ShowsTheCompressedAndTheRestoredPhrase) {
  const Outcome outcome = runWithInput(GetParam().input);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(toHex(outcome.output), toHex(expectedOutput(GetParam())));
  EXPECT_EQ(outcome.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Dialogue,
    ::testing::Values(DialogueCase{"EmptyLine", "\n", "", ""}, DialogueCase{"NoInput", "", "", ""},
                      DialogueCase{"PadSpaceShown", "x\n", "78 20", "x "},
                      DialogueCase{"RepeatedPair", "abababab\n", "61 62 80 80 80", "abababab"},
                      DialogueCase{"OnlyFirstLine", "abab\ncdcd\n", "61 62 80", "abab"},
                      DialogueCase{"EndsInsideLine", "abc", "61 62 63 20", "abc "},
                      DialogueCase{"Nul", "a\0a\0\0\0\n"s, "61 00 80 00 00", "a\0a\0\0\0"s},
                      // A CR right before the line feed is part of the line end ...
                      DialogueCase{"CrLf", "abab\r\n", "61 62 80", "abab"},
                      DialogueCase{"CrLfThenMore", "ab\r\ncd\r\n", "61 62", "ab"},
                      DialogueCase{"OnlyCrLf", "\r\n", "", ""},
                      // ... and a CR anywhere else is a character of the phrase.
                      DialogueCase{"CrInside", "a\rb\n", "61 0D 62 20", "a\rb "},
                      DialogueCase{"TwoCrs", "ab\r\r\n", "61 62 0D 20", "ab\r "},
                      DialogueCase{"CrAtEndOfInput", "ab\r", "61 62 0D 20", "ab\r "}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LongPhrase, IsReadAndCodedWhole) {
  // Longer than any read buffer, with a CR LF end that falls far from the start.
  std::string phrase;
  for (int i = 0; i < 100000; ++i)
    phrase += static_cast<char>('a' + i % 26);
  const Outcome outcome = runWithInput(phrase + "\r\n" + "next line\n");
  ASSERT_EQ(outcome.exitStatus, 0);
  const std::string restoredLine = kRestoredLabel + phrase + platform().lineEnd;
  ASSERT_GE(outcome.output.size(), restoredLine.size());
  EXPECT_EQ(outcome.output.substr(outcome.output.size() - restoredLine.size()), restoredLine);
}

// ---------------------------------------------------------------------------
// Phrases that cannot be coded are refused: no result line, one error line.

struct RefusalCase {
  const char* name;
  std::string input;
  const char* error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, WritesOneErrorLineAndNoResult) {
  const Outcome outcome = runWithInput(GetParam().input);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, kPrompt);
  EXPECT_EQ(outcome.errors, std::string("paircode: ") + GetParam().error + platform().lineEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusal,
    ::testing::Values(
        RefusalCase{"Utf8", "caf\xC3\xA9\n",
                    "cannot code byte 0xc3 at position 4: only 7-bit characters (0x00 to 0x7f) "
                    "can be coded"},
        RefusalCase{"LoneHighByte", "\xFF",
                    "cannot code byte 0xff at position 1: only 7-bit characters (0x00 to 0x7f) "
                    "can be coded"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Input and output that fail are reported, never taken for success.

TEST(Faults, ReadErrorIsNotAShortPhrase) {
  Launch launch;
  launch.inputPath = "/";  // reading a directory fails
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, kPrompt);
  EXPECT_EQ(outcome.errors, "paircode: read error: Is a directory\n");
}

TEST(Faults, ClosedInputIsAReadError) {
  Launch launch;
  launch.closeStdin = true;
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, kPrompt);
  EXPECT_EQ(outcome.errors, "paircode: read error: Bad file descriptor\n");
}

TEST(Faults, FullOutputIsAWriteError) {
  Launch launch;
  launch.input = "abab\n";
  launch.outputPath = "/dev/full";
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.errors, "paircode: write error: No space left on device\n");
}

TEST(Faults, ClosedOutputIsAWriteError) {
  Launch launch;
  launch.input = "abab\n";
  launch.closeStdout = true;
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.errors, "paircode: write error: Bad file descriptor\n");
}

}  // namespace
}  // namespace paircode

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  using paircode::platform;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--program=", 0) == 0) {
      program = arg.substr(10);
    } else if (arg.rfind("--wrapper=", 0) == 0) {
      platform().command.push_back(arg.substr(10));
    } else if (arg == "--line-end=crlf") {
      platform().lineEnd = "\r\n";
    } else if (arg != "--line-end=lf") {
      std::fprintf(stderr, "dialogue_test: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (program.empty() && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "dialogue_test: --program=PATH is required\n");
    return 2;
  }
  platform().command.push_back(program);
  return RUN_ALL_TESTS();
}
