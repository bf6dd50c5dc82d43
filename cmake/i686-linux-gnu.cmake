# Toolchain for 32-bit x86 Linux with Debian's cross compiler (package
# g++-i686-linux-gnu), built for processors without SSE2 as the Windows
# program is; the tests run under qemu-i386 (package qemu-user) emulating a
# Pentium III, which has no SSE2, so that the program's run-time choice falls
# to the scalar kernel and every test runs on it:
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
#   cmake --build build-i686 -j && ctest --test-dir build-i686 -j
set(CMAKE_SYSTEM_PROCESSOR i686)
set(paircode_cross_triplet i686-linux-gnu)
set(paircode_cross_qemu qemu-i386)
set(paircode_cross_qemu_options -cpu pentium3)
# That processor's features as /proc/cpuinfo names them (MMX and SSE, no
# SSE2), which coder_test is told: /proc/cpuinfo under qemu-user describes
# this machine, not the emulated one.
set(PAIRCODE_CPU_FEATURES mmx,sse CACHE STRING "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
