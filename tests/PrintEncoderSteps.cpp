// Prints what the reference encoder did with each pair of a phrase, and the
// comparisons its table lookup made, so that the page's stepper is held to
// the reference coder and not to the module's own arithmetic. The phrase is
// the argument, or else the first line of standard input as the console reads
// it (up to its first line feed, a carriage return right before that
// dropped). One line a pair, in hex where a character could be a space:
//
//   offset 0 pair 74 68 comparisons 0 new 80
//   offset 12 pair 61 74 comparisons 5 code 84
//   offset 300 pair 41 42 comparisons 128 literal
//
// "new" is a pair entered under that code, "code" a pair written as that
// code, "literal" a pair written as it is once the table is full. Then
//
//   total 52 comparisons 11 pairs
//
// Options, before the phrase:
//   --at=OFFSET[,OFFSET...]  only the pairs that hold these offsets of the
//                            padded phrase (the total is still the phrase's)
//   --tables                 after each pair's line, the table as it stood
//                            before the pair: "table 80 7468 81 6520 ..."
//                            (each entry's code, then its pair)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "coder/Format.h"
#include "coder/ReferenceCoder.h"

namespace {

using paircode::PairTable;
using paircode::reference::EncodedPair;
using paircode::reference::PairWritten;

const char* wordOf(PairWritten written) {
  switch (written) {
    case PairWritten::kCode:
      return "code";
    case PairWritten::kNewEntry:
      return "new";
    case PairWritten::kLiteralAfterFull:
      return "literal";
  }
  return "";
}

void printTable(const PairTable& table) {
  const paircode::TableColumns columns = table.columns();
  std::printf("table");
  for (int i = 0; i < table.size(); ++i) {
    std::printf(" %02x %02x%02x", columns.code[i], columns.first[i], columns.second[i]);
  }
  std::printf("\n");
}

// The line the console reads from all of standard input.
std::string firstLine() {
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const std::size_t lf = input.find('\n');
  if (lf != std::string::npos) {
    input.resize(lf > 0 && input[lf - 1] == '\r' ? lf - 1 : lf);
  }
  return input;
}

int usage() {
  std::fprintf(stderr,
               "usage: print_encoder_steps [--at=OFFSET[,OFFSET...]] [--tables] [phrase]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::size_t> at;  // pairs' offsets; empty for every pair
  bool tables = false;
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    const std::string_view option = argv[arg];
    if (option == "--tables") {
      tables = true;
    } else if (option.substr(0, 5) == "--at=") {
      for (const char* p = argv[arg] + 5; *p != '\0';) {
        char* end = nullptr;
        const unsigned long long offset = std::strtoull(p, &end, 10);
        if (end == p || (*end != ',' && *end != '\0')) {
          return usage();
        }
        at.insert(static_cast<std::size_t>(offset / 2 * 2));
        p = *end == ',' ? end + 1 : end;
      }
    } else {
      return usage();
    }
  }
  if (argc - arg > 1) {
    return usage();
  }
  const std::string phrase = arg < argc ? std::string(argv[arg]) : firstLine();

  std::size_t total = 0;
  std::size_t pairs = 0;
  try {
    paircode::reference::compressPhraseWatched(
        phrase, [&](const EncodedPair& step, const PairTable& before) {
          total += step.comparisons;
          ++pairs;
          if (!at.empty() && at.count(step.offset) == 0) {
            return;
          }
          std::printf("offset %zu pair %02x %02x comparisons %zu %s", step.offset, step.pair.first,
                      step.pair.second, step.comparisons, wordOf(step.written));
          if (step.written != PairWritten::kLiteralAfterFull) {
            std::printf(" %02x", step.code);
          }
          std::printf("\n");
          if (tables) {
            printTable(before);
          }
        });
  } catch (const paircode::UncodableByte& refused) {
    std::fprintf(stderr, "print_encoder_steps: %s\n", refused.what());
    return 1;
  }
  std::printf("total %zu comparisons %zu pairs\n", total, pairs);
  return 0;
}
