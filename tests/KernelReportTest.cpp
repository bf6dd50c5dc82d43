// The processor's feature report, held to something outside it: what
// coder_test is told to expect (--expect-kernels, given for the runs under an
// emulated processor), else the flags of /proc/cpuinfo on x86, else what every
// processor of the build's architecture has. Both the runnable list and the
// choice come from cpuFeatures(), so a test of one against the other could not
// see a wrong answer from it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ExpectedKernels.h"
#include "coder/TableScan.h"

namespace paircode {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; std::getline(in, word, separator);) {
    if (!word.empty())
      words.push_back(word);
  }
  return words;
}

#if defined(__i386__) || defined(__x86_64__)
// The flags of the first processor in /proc/cpuinfo, or nothing if there is
// no such file.
std::set<std::string> cpuinfoFlags(bool& found) {
  std::ifstream in("/proc/cpuinfo");
  found = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("flags", 0) == 0 && line.find(':') != std::string::npos) {
      found = true;
      const std::vector<std::string> flags = split(line.substr(line.find(':') + 1), ' ');
      return {flags.begin(), flags.end()};
    }
  }
  return {};
}
#endif

struct Expectation {
  std::vector<std::string> kernels;  // the chosen one first
  std::string source;                // where it comes from, for the messages
};

// Which kernels this processor runs, told from outside TableScan.cpp. Empty
// where nothing outside it says.
Expectation expectedKernels() {
  const std::string& flag = testing::expectedKernelsFlag();
  if (!flag.empty())
    return {split(flag, ','), "--expect-kernels=" + flag};
#if defined(__i386__) || defined(__x86_64__)
  bool found = false;
  const std::set<std::string> flags = cpuinfoFlags(found);
  if (!found)
    return {{}, "no flags in /proc/cpuinfo"};
  std::vector<std::string> kernels;
  // Table of each kernel that needs a feature and the flag that shows it.
  for (const auto& [kernel, cpuFlag] : {std::pair{"avx2", "avx2"}, std::pair{"sse2", "sse2"}}) {
    if (flags.count(cpuFlag) != 0)
      kernels.push_back(kernel);
  }
  kernels.push_back("scalar");
  return {kernels, "/proc/cpuinfo"};
#elif defined(__aarch64__)
  return {{"neon", "scalar"}, "aarch64: every processor has NEON"};
#elif defined(__wasm_simd128__)
  return {{"simd128", "scalar"}, "WebAssembly built with SIMD: every engine that loads it has it"};
#else
  return {{"scalar"}, "no vector kernel for this architecture"};
#endif
}

std::vector<std::string> namesOf(const std::vector<const TableScan*>& scans) {
  std::vector<std::string> names;
  for (const TableScan* scan : scans)
    names.push_back(scan->name);
  return names;
}

TEST(KernelReport, RunnableKernelsAreWhatTheProcessorHas) {
  const Expectation expected = expectedKernels();
  if (expected.kernels.empty())
    GTEST_SKIP() << expected.source;
  SCOPED_TRACE("expected from " + expected.source);
  EXPECT_EQ(namesOf(runnableTableScans()), expected.kernels);
  EXPECT_EQ(chosenTableScan().name, expected.kernels.front());
}

// Every test that runs once for each kernel (its name ends in the kernel's,
// or in the kernel's and a row number) runs for every kernel that the
// processor runs: a kernel left out of runnableTableScans(), or a suite run
// on a list of its own, leaves a hole here instead of fewer tests.
TEST(KernelReport, EveryRunnableKernelHasItsTests) {
  const Expectation expected = expectedKernels();
  if (expected.kernels.empty())
    GTEST_SKIP() << expected.source;
  std::set<std::string> known;  // every kernel of the build, runnable or not
  for (const TableScanEntry& entry : tableScans())
    known.insert(entry.scan->name);

  // For each test that names a kernel, without the kernel: the kernels it ran on.
  std::map<std::string, std::set<std::string>> kernelsOfTest;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
      const std::size_t slash = name.rfind('/');
      if (slash == std::string::npos)
        continue;
      // "Kernel/EachKernel.X/sse2" or "Table/CodedPhrase.X/Fast_sse2_3": the
      // kernel's word is put aside, and the rest names the test.
      std::vector<std::string> words = split(name.substr(slash + 1), '_');
      std::string kernel;
      std::string test = name.substr(0, slash + 1);
      for (std::string& word : words) {
        if (known.count(word) != 0) {
          kernel = word;
          word = "*";
        }
        test += (&word == &words.front() ? "" : "_") + word;
      }
      if (!kernel.empty())
        kernelsOfTest[test].insert(kernel);
    }
  }
  ASSERT_FALSE(kernelsOfTest.empty()) << "no test runs once for each kernel";
  const std::set<std::string> wanted(expected.kernels.begin(), expected.kernels.end());
  for (const auto& [test, kernels] : kernelsOfTest)
    EXPECT_EQ(kernels, wanted) << test << ", expected from " << expected.source;
}

}  // namespace
}  // namespace paircode
