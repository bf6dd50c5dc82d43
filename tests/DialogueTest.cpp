// End-to-end tests of the dialogue: the built program is run with given
// standard input, and its standard output, standard error and exit status are
// checked byte for byte.
//
//   dialogue_test --program=PATH [--wrapper=CMD] [--env=NAME=VALUE]
//                 [--platform=windows] [--input=file|pipe]
//
// --wrapper runs the program through another one (an emulator, say), with
// --env added to its environment. Without --platform the program is a POSIX
// one. --platform=windows is a program built for the Windows C runtime, in
// that runtime's text mode: line breaks go out as CR LF, a Ctrl-Z byte ends
// the input, and system errors are worded the runtime's way.
// --input=pipe gives each case its input through a pipe instead of a file,
// where the case names no file of its own.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleWords.h"
#include "DistinctPairs.h"
#include "Hex.h"
#include "RunProgram.h"

namespace paircode {
namespace {

using namespace std::string_literals;
using testing::byteInWords;
using testing::consoleWords;
using testing::fromHex;
using testing::Launch;
using testing::Outcome;
using testing::runProgram;
using testing::toHex;

struct Platform {
  std::vector<std::string> command;  // wrapper and program
  std::vector<std::pair<std::string, std::string>> environment;
  std::string lineEnd = "\n";
  // The runtime's text mode takes a Ctrl-Z byte as the end of the input.
  bool ctrlZEndsInput = false;
  // The runtime words system errors as the tests expect (glibc's strerror).
  // Elsewhere only the form of the error line is checked.
  bool posixErrorTexts = true;
  // What the program leaves unread of a file is there for the next reader.
  // The Windows runtime keeps what it read ahead to the end.
  bool leavesRestOfFile = true;
  // Each case's input through a pipe instead of a file.
  bool inputThroughPipe = false;
};

Platform& platform() {
  static Platform instance;
  return instance;
}

const std::string kPrompt = consoleWords("prompt");
const std::string kCompressedLabel = consoleWords("compressedLabel");
const std::string kRestoredLabel = consoleWords("restoredLabel");
const std::string kPrefix = consoleWords("prefix");
// Ctrl-Z, which the Windows runtime's text mode takes as the end of the input.
const std::string kCtrlZ = "\x1A";

Outcome run(Launch launch) {
  launch.inputThroughPipe =
      platform().inputThroughPipe && launch.inputPath.empty() && !launch.closeStdin;
  launch.argv.insert(launch.argv.begin(), platform().command.begin(), platform().command.end());
  launch.environment.insert(launch.environment.end(), platform().environment.begin(),
                            platform().environment.end());
  return runProgram(launch);
}

Outcome runWithInput(const std::string& input) {
  Launch launch;
  launch.input = input;
  return run(launch);
}

// ---------------------------------------------------------------------------
// The dialogue: standard input in, both result lines out.

// The line read is the same on every platform unless the input holds a
// Ctrl-Z: where the runtime ends the input there, the ctrlZ fields give what is
// shown instead.
struct DialogueCase {
  const char* name;
  std::string input;
  const char* compressedHex;
  std::string restored;
  const char* ctrlZCompressedHex = nullptr;
  std::string ctrlZRestored = {};
};

// The whole standard output of a run that codes the phrase.
std::string expectedOutput(const DialogueCase& c) {
  const bool endsAtCtrlZ = platform().ctrlZEndsInput && c.ctrlZCompressedHex != nullptr;
  const char* compressedHex = endsAtCtrlZ ? c.ctrlZCompressedHex : c.compressedHex;
  const std::string& restored = endsAtCtrlZ ? c.ctrlZRestored : c.restored;
  const std::string& end = platform().lineEnd;
  return kPrompt + kCompressedLabel + fromHex(compressedHex) + end + kRestoredLabel + restored +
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
                      DialogueCase{"CrAtEndOfInput", "ab\r", "61 62 0D 20", "ab\r "},
                      // Ctrl-Z is a character of the phrase, except where the runtime's
                      // text mode ends the input at it: the rest of the line is not read.
                      DialogueCase{"CtrlZ", "abab" + kCtrlZ + "cd\n", "61 62 80 1A 63 64 20",
                                   "abab" + kCtrlZ + "cd ", "61 62 80", "abab"},
                      DialogueCase{"CtrlZFirst", kCtrlZ + "ab\n", "1A 61 62 20", kCtrlZ + "ab ", "",
                                   ""},
                      DialogueCase{"CrThenCtrlZ", "ab\r" + kCtrlZ + "\n", "61 62 0D 1A",
                                   "ab\r" + kCtrlZ, "61 62 0D 20", "ab\r "}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FullTable, PairsPastTheLastCodeStayLiteral) {
  // 200 distinct pairs, then the first and the 128th again: codes 80 and FF;
  // the 129th and later got no code and come back as literals.
  const std::string phrase = testing::distinctPairs(200);
  const std::string again = phrase.substr(0, 2) + phrase.substr(254, 2) + phrase.substr(256, 2);
  const Outcome outcome = runWithInput(phrase + again + "\n");
  EXPECT_EQ(outcome.exitStatus, 0);
  const std::string& end = platform().lineEnd;
  EXPECT_EQ(toHex(outcome.output),
            toHex(kPrompt + kCompressedLabel + phrase + "\x80\xFF" + phrase.substr(256, 2) + end +
                  kRestoredLabel + phrase + again + end));
  EXPECT_EQ(outcome.errors, "");
}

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

// From a file only the first line is read: a command run after the program on
// the same standard input reads on from the second line, as after head -n 1.
TEST(RestOfFile, IsLeftForTheNextCommand) {
  if (!platform().leavesRestOfFile) {
    GTEST_SKIP() << "the runtime keeps what it read ahead";
  }
  // A line shorter than the first read, and one longer, each with more after
  // it than one read holds.
  std::string rest = "second line\n";
  for (int i = 0; i < 20000; ++i)
    rest += "more lines\n";
  std::string longLine;
  for (int i = 0; i < 100000; ++i)
    longLine += static_cast<char>('a' + i % 26);
  for (const std::string& line : {std::string("abab\r"), longLine}) {
    SCOPED_TRACE("line of " + std::to_string(line.size()) + " bytes");
    Launch launch;
    launch.argv = {"/bin/sh", "-c", "\"$@\" >/dev/null && cat", "sh"};
    launch.argv.insert(launch.argv.end(), platform().command.begin(), platform().command.end());
    launch.environment = platform().environment;
    launch.input = line + "\n" + rest;
    const Outcome outcome = runProgram(launch);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_TRUE(outcome.output == rest)
        << "next command read " << outcome.output.size() << " bytes, expected " << rest.size();
    EXPECT_EQ(outcome.errors, "");
  }
}

// ---------------------------------------------------------------------------
// Phrases that cannot be coded are refused: no result line, one error line.

struct RefusalCase {
  const char* name;
  std::string input;
  std::size_t position;  // of the byte named, counted from 1
  unsigned char value;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, WritesOneErrorLineAndNoResult) {
  const Outcome outcome = runWithInput(GetParam().input);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, kPrompt);
  const std::string refusal = consoleWords(
      "cannotCodeByte",
      {{"byte", byteInWords(GetParam().value)}, {"position", std::to_string(GetParam().position)}});
  EXPECT_EQ(outcome.errors, kPrefix + refusal + platform().lineEnd);
}

INSTANTIATE_TEST_SUITE_P(Table, Refusal,
                         ::testing::Values(RefusalCase{"Utf8", "caf\xC3\xA9\n", 4, 0xC3},
                                           RefusalCase{"LoneHighByte", "\xFF", 1, 0xFF}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Input and output that fail are reported, never taken for success.

// The error line of the console's words `what` (readError or writeError),
// with the system's reason `detail`. Where the runtime words system errors
// its own way, only the words before the reason, some reason and the line
// end are checked.
void expectErrorLine(const std::string& errors, const char* what, const char* detail) {
  const std::string& end = platform().lineEnd;
  if (platform().posixErrorTexts) {
    EXPECT_EQ(errors, kPrefix + consoleWords(what, {{"reason", detail}}) + end);
    return;
  }
  const std::string start = kPrefix + consoleWords(what, {{"reason", ""}});
  ASSERT_GT(errors.size(), start.size() + end.size()) << errors;
  EXPECT_EQ(errors.compare(0, start.size(), start), 0) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
  EXPECT_EQ(errors.substr(errors.size() - end.size()), end) << errors;
}

TEST(Faults, ReadErrorIsNotAShortPhrase) {
  Launch launch;
  launch.inputPath = "/";  // reading a directory fails
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, kPrompt);
  expectErrorLine(outcome.errors, "readError", "Is a directory");
}

TEST(Faults, ClosedInputIsAReadError) {
  Launch launch;
  launch.closeStdin = true;
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, kPrompt);
  expectErrorLine(outcome.errors, "readError", "Bad file descriptor");
}

TEST(Faults, FullOutputIsAWriteError) {
  // A phrase that codes, and one that is refused: either way the prompt
  // already could not be written, and that is the error to report.
  for (const char* input : {"abab\n", "caf\xC3\xA9\n"}) {
    SCOPED_TRACE(input);
    Launch launch;
    launch.input = input;
    launch.outputPath = "/dev/full";
    const Outcome outcome = run(launch);
    EXPECT_EQ(outcome.exitStatus, 1);
    expectErrorLine(outcome.errors, "writeError", "No space left on device");
  }
}

TEST(Faults, WriteErrorOnEitherResultLine) {
  // Output that stops fitting in the file inside the compressed label, at the
  // end of the compressed line, or inside the restored line. (Standard error
  // is a file under the same limit, which its one line fits.)
  const std::string input = "abababab\n";
  const std::size_t compressedLineEnd = kPrompt.size() + kCompressedLabel.size() + 5 + 1;
  for (const std::size_t limit :
       {kPrompt.size() + 20, compressedLineEnd - 1, compressedLineEnd + kRestoredLabel.size()}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    Launch launch;
    launch.input = input;
    launch.fileSizeLimit = static_cast<long>(limit);
    const Outcome outcome = run(launch);
    EXPECT_EQ(outcome.exitStatus, 1);
    expectErrorLine(outcome.errors, "writeError", "File too large");
  }
}

TEST(Faults, ClosedOutputIsAWriteError) {
  Launch launch;
  launch.input = "abab\n";
  launch.closeStdout = true;
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 1);
  expectErrorLine(outcome.errors, "writeError", "Bad file descriptor");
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
    } else if (arg.rfind("--env=", 0) == 0 && arg.find('=', 6) != std::string::npos) {
      const std::size_t equals = arg.find('=', 6);
      platform().environment.emplace_back(arg.substr(6, equals - 6), arg.substr(equals + 1));
    } else if (arg == "--platform=windows") {
      platform().lineEnd = "\r\n";
      platform().ctrlZEndsInput = true;
      platform().posixErrorTexts = false;
      platform().leavesRestOfFile = false;
    } else if (arg == "--input=pipe") {
      platform().inputThroughPipe = true;
    } else if (arg != "--input=file") {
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
