// The processor's feature report, held to something outside it: the features
// that coder_test is told the processor has (--cpu-features, given for the
// runs under an emulated processor), else the flags of /proc/cpuinfo. Both the
// runnable list and the choice come from cpuFeatures(), so a test of one
// against the other could not see a wrong answer from it; what each kernel
// needs comes from the kernel list, as the program has it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessorFlag.h"
#include "coder/KernelList.h"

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

// The flags of the first processor in /proc/cpuinfo (x86 names its features
// so), or nothing if there is no such line.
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

bool anyKernelNeedsAFeature() {
  for (const Kernel* kernel : kernels()) {
    if (!kernel->needs.empty())
      return true;
  }
  return false;
}

struct Expectation {
  bool known = false;              // whether anything outside says
  std::set<std::string> features;  // the processor's, as /proc/cpuinfo names them
  std::string source;              // where they come from, for the messages
};

// The features of this processor, told from outside KernelList.cpp.
Expectation expectedFeatures() {
  const std::string& flag = testing::cpuFeaturesFlag();
  if (!flag.empty()) {
    const std::vector<std::string> features = split(flag, ',');
    return {true, {features.begin(), features.end()}, "--cpu-features=" + flag};
  }
  bool found = false;
  std::set<std::string> flags = cpuinfoFlags(found);
  if (found)
    return {true, flags, "/proc/cpuinfo"};
  // Without a word from outside, a build whose kernels all need nothing still
  // knows what runs.
  return {!anyKernelNeedsAFeature(), {}, "no flags in /proc/cpuinfo"};
}

// The kernels of the list that a processor with the expected features runs:
// those it has every need of.
std::vector<std::string> expectedKernels(const Expectation& expected) {
  std::vector<std::string> names;
  for (const Kernel* kernel : kernels()) {
    bool hasAll = true;
    for (const CpuFeatureRow& row : kCpuFeatureRows) {
      if (kernel->needs.has(row.feature))
        hasAll = hasAll && expected.features.count(row.cpuinfoName) != 0;
    }
    if (hasAll)
      names.push_back(kernel->name);
  }
  return names;
}

std::vector<std::string> namesOf(const std::vector<const Kernel*>& list) {
  std::vector<std::string> names;
  for (const Kernel* kernel : list)
    names.push_back(kernel->name);
  return names;
}

TEST(KernelReport, FeaturesAreWhatTheProcessorHas) {
  const Expectation expected = expectedFeatures();
  if (!expected.known)
    GTEST_SKIP() << expected.source;
  const CpuFeatures reported = cpuFeatures();
  for (const CpuFeatureRow& row : kCpuFeatureRows) {
    if (checkedFeatures().has(row.feature)) {
      EXPECT_EQ(reported.has(row.feature), expected.features.count(row.cpuinfoName) != 0)
          << row.cpuinfoName << ", expected from " << expected.source;
    }
  }
}

TEST(KernelReport, RunnableKernelsAreWhatTheProcessorHas) {
  const Expectation expected = expectedFeatures();
  if (!expected.known)
    GTEST_SKIP() << expected.source;
  SCOPED_TRACE("expected from " + expected.source);
  const std::vector<std::string> kernelNames = expectedKernels(expected);
  EXPECT_EQ(namesOf(runnableKernels()), kernelNames);
  ASSERT_FALSE(kernelNames.empty());
  EXPECT_EQ(chosenKernel().name, kernelNames.front());
}

// Every test that runs once for each kernel (its name ends in the kernel's,
// or in the kernel's and a row number) runs for every kernel that the
// processor runs: a kernel left out of runnableKernels(), or a suite run
// on a list of its own, leaves a hole here instead of fewer tests.
TEST(KernelReport, EveryRunnableKernelHasItsTests) {
  const Expectation expected = expectedFeatures();
  if (!expected.known)
    GTEST_SKIP() << expected.source;
  std::set<std::string> known;  // every kernel of the build, runnable or not
  for (const Kernel* kernel : kernels())
    known.insert(kernel->name);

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
  const std::vector<std::string> kernelNames = expectedKernels(expected);
  const std::set<std::string> wanted(kernelNames.begin(), kernelNames.end());
  for (const auto& [test, ranOn] : kernelsOfTest)
    EXPECT_EQ(ranOn, wanted) << test << ", expected from " << expected.source;
}

}  // namespace
}  // namespace paircode
