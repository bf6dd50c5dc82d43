// What the x86 kernels' files share: each of their functions is compiled for
// its kernel's instruction set alone, by a target attribute, so that the rest
// of the program stays free of it and runs on processors that lack it; and
// the helpers of such a function are always inlined into it, so that no
// vector instruction lies outside a kernel's own functions (the naming rule
// of coder/Kernel.h, which tests/CheckVectorCode.cmake relies on).
#pragma once

// A function compiled for `features`, a target attribute's string: the same
// string that the kernel's entry gives PAIRCODE_NEEDS (coder/CpuFeatures.h),
// so that what it is compiled for and what it needs are one.
#define PAIRCODE_TARGET(features) __attribute__((target(features)))

// A helper, inlined wherever it is called.
#define PAIRCODE_INLINE inline __attribute__((always_inline))
