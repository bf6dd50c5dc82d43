// Which kernels this build holds, decided here and nowhere else, beside the
// list (coder/KernelList.cpp) that names them in the order of choice: each
// PAIRCODE_KERNEL_<NAME> is 1 where the compiler can build that kernel, 0
// elsewhere. A kernel's file (coder/Kernel<Name>.cpp) is built within its
// condition, and the list names the kernels whose condition holds.
#pragma once

#include "coder/CpuFeatures.h"

// x86, 32- and 64-bit (GCC and Clang): the x86 kernels are built into every
// program, each function compiled for its own instruction set by a target
// attribute (coder/X86Target.h), and chosen by what the processor reports,
// which is where it can be asked (PAIRCODE_CPU_FEATURE_TESTS). The 32-bit
// Windows program is built for processors that lack SSE2 and must still run
// on one; where the processor has SSE2 or AVX2 it gets the wide scan all the
// same. The AVX-512 kernel is built in 64-bit programs only.
#define PAIRCODE_KERNEL_SSE2 PAIRCODE_CPU_FEATURE_TESTS
#define PAIRCODE_KERNEL_AVX2 PAIRCODE_CPU_FEATURE_TESTS
#if PAIRCODE_CPU_FEATURE_TESTS && defined(__x86_64__)
#define PAIRCODE_KERNEL_AVX512 1
#else
#define PAIRCODE_KERNEL_AVX512 0
#endif

// 64-bit ARM (aarch64): NEON is part of the architecture, so every aarch64
// processor runs the NEON kernel, which needs no feature. Its across-vector
// sum (ADDV) is an aarch64 instruction; 32-bit ARM, where NEON is optional
// and lacks it, stays scalar.
#if defined(__aarch64__) && defined(__ARM_NEON)
#define PAIRCODE_KERNEL_NEON 1
#else
#define PAIRCODE_KERNEL_NEON 0
#endif

// WebAssembly: a module that holds a SIMD instruction fails to load where
// the engine lacks SIMD, and there is no asking first, so the simd128 kernel
// is built only where the whole module is compiled for it (-msimd128).
#if defined(__wasm_simd128__)
#define PAIRCODE_KERNEL_SIMD128 1
#else
#define PAIRCODE_KERNEL_SIMD128 0
#endif
