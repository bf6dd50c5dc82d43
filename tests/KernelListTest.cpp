// The kernel list's rule and choice, and the table of processor features
// that kernels need.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "coder/CpuFeatures.h"
#include "coder/KernelList.h"
#include "coder/PairTable.h"

namespace paircode {
namespace {

std::string namesOf(const std::vector<const Kernel*>& list) {
  std::string names;
  for (const Kernel* kernel : list)
    names += std::string(names.empty() ? "" : " ") + kernel->name;
  return names;
}

// The features named, as /proc/cpuinfo names them.
CpuFeatures featuresNamed(const std::vector<std::string>& names) {
  CpuFeatures features;
  for (const std::string& name : names) {
    const std::optional<CpuFeature> feature = cpuFeatureNamed(name);
    EXPECT_TRUE(feature.has_value()) << name;
    if (feature)
      features.add(*feature);
  }
  return features;
}

// The list's own promises: names by the rule of coder/Kernel.h, every
// function there, block sizes the tests can put edges around, only features
// that the build can ask about, and the scalar kernel last.
TEST(KernelList, KernelsFollowTheRules) {
  const std::vector<const Kernel*>& all = kernels();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), &kKernelScalar);
  EXPECT_TRUE(kKernelScalar.needs.empty());
  for (const Kernel* kernel : all) {
    const std::string name = kernel->name;
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(name[0] >= 'a' && name[0] <= 'z');
    for (const char c : name)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
    for (const Kernel* other : all) {
      const std::string otherName = other->name;
      if (other != kernel && otherName.size() >= name.size()) {
        EXPECT_NE(otherName.compare(otherName.size() - name.size(), name.size(), name), 0)
            << otherName << " ends in it";
      }
    }
    EXPECT_TRUE(kernel->codesOfPairs && kernel->indexesOfCodes && kernel->writeItems &&
                kernel->gatherCodes && kernel->expandItems && kernel->pairsAt);
    EXPECT_TRUE(kernel->lanes >= 1 && kCodeCount % kernel->lanes == 0) << kernel->lanes;
    EXPECT_GE(kernel->lookupsPerPass, 1u);
    EXPECT_TRUE(checkedFeatures().hasAll(kernel->needs))
        << cpuinfoNames(kernel->needs) << ": not all asked of the processor";
  }
}

// A kernel of several needs, made up here since the list may hold none.
TEST(KernelChoice, AKernelRunsOnlyWithAllItNeeds) {
  const Kernel needsThree = {"three",
                             featuresNamed({"sse2", "bmi1", "avx512_vbmi2"}),
                             1,
                             1,
                             kKernelScalar.codesOfPairs,
                             kKernelScalar.indexesOfCodes};
  const struct {
    const char* name;
    std::vector<std::string> features;
    bool runs;
  } cases[] = {
      {"AllThree", {"sse2", "bmi1", "avx512_vbmi2"}, true},
      {"AllThreeAndMore", {"sse2", "bmi1", "avx512_vbmi2", "avx2"}, true},
      {"WithoutTheFirst", {"bmi1", "avx512_vbmi2"}, false},
      {"WithoutTheSecond", {"sse2", "avx512_vbmi2"}, false},
      {"WithoutTheLast", {"sse2", "bmi1"}, false},
      {"None", {}, false},
  };
  for (const auto& row : cases)
    EXPECT_EQ(runs(needsThree, featuresNamed(row.features)), row.runs) << row.name;
  EXPECT_TRUE(runs(kKernelScalar, {}));
}

// The choice and the runnable list for the features of each kernel, for none
// and for all: a kernel runs where the processor has every feature it needs,
// and not where it lacks any one of them, and the choice is the first that
// runs.
TEST(KernelChoice, FirstOfTheListThatTheFeaturesRun) {
  struct Case {
    std::string name;
    CpuFeatures features;
  };
  std::vector<Case> cases = {{"none", {}}};
  for (const Kernel* kernel : kernels())
    cases.push_back({std::string("needs of ") + kernel->name, kernel->needs});
  const CpuFeatures all = CpuFeatures::all();
  cases.push_back({"all", all});

  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<const Kernel*> runnable = runnableKernels(row.features);
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(runnable.back(), &kKernelScalar);
    EXPECT_EQ(&chooseKernel(row.features), runnable.front());
    for (const Kernel* kernel : kernels()) {
      bool hasAll = true;
      for (const CpuFeatureRow& feature : kCpuFeatureRows) {
        if (kernel->needs.has(feature.feature))
          hasAll = hasAll && row.features.has(feature.feature);
      }
      EXPECT_EQ(runs(*kernel, row.features), hasAll) << kernel->name;
    }
  }
  EXPECT_EQ(namesOf(runnableKernels(all)), namesOf(kernels()));

  // Each kernel with one of its needs taken away: it no longer runs.
  for (const Kernel* kernel : kernels()) {
    for (const CpuFeatureRow& missing : kCpuFeatureRows) {
      if (!kernel->needs.has(missing.feature))
        continue;
      CpuFeatures features = all;
      features.remove(missing.feature);
      EXPECT_FALSE(runs(*kernel, features)) << kernel->name << " without " << missing.cpuinfoName;
      const std::vector<const Kernel*> runnable = runnableKernels(features);
      EXPECT_EQ(std::count(runnable.begin(), runnable.end(), kernel), 0) << kernel->name;
    }
  }
  EXPECT_EQ(&chosenKernel(), runnableKernels().front());
}

// Each row a name of its own in both spellings, found again by its
// /proc/cpuinfo name.
TEST(CpuFeatureTable, EachRowHasNamesOfItsOwn) {
  std::set<std::string> cpuinfoNamesSeen, compilerNamesSeen;
  for (const CpuFeatureRow& row : kCpuFeatureRows) {
    SCOPED_TRACE(row.cpuinfoName);
    EXPECT_TRUE(cpuinfoNamesSeen.insert(row.cpuinfoName).second);
    EXPECT_TRUE(compilerNamesSeen.insert(row.compilerName).second);
    EXPECT_EQ(cpuFeatureNamed(row.cpuinfoName), row.feature);
    EXPECT_EQ(&rowOf(row.feature), &row);
  }
  EXPECT_EQ(cpuFeatureNamed("avx512vbmi2"), std::nullopt);  // the compilers' spelling
  EXPECT_EQ(cpuFeatureNamed(""), std::nullopt);
}

// A target attribute's string, by the compilers' names, as the features it
// names; the report's /proc/cpuinfo names in the table's order.
TEST(CpuFeatureTable, TargetStringsNameTheirFeatures) {
  const struct {
    const char* name;
    const char* target;
    std::vector<std::string> features;
    const char* report;
  } cases[] = {
      {"One", "avx2", {"avx2"}, "avx2"},
      {"SpelledOtherwise", "bmi,avx512vbmi2", {"bmi1", "avx512_vbmi2"}, "avx512_vbmi2 bmi1"},
      {"PrefixOfAnother", "avx512vbmi", {"avx512vbmi"}, "avx512vbmi"},
      {"Twice", "sse2,sse2", {"sse2"}, "sse2"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(featuresOfTarget(row.target), featuresNamed(row.features));
    EXPECT_EQ(cpuinfoNames(featuresOfTarget(row.target)), row.report);
  }
  EXPECT_EQ(cpuinfoNames({}), "");
  // A name that is no row's compiler name fails: the build, where a kernel's
  // entry names it.
  for (const char* unknown : {"bmi1", "avx512_vbmi2", "avx2,", "", "avx2,sse9"})
    EXPECT_ANY_THROW(featuresOfTarget(unknown)) << '"' << unknown << '"';
}

}  // namespace
}  // namespace paircode
