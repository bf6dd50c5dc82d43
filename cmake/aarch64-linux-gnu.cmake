# Toolchain for 64-bit ARM Linux (aarch64) with Debian's cross compiler
# (package g++-aarch64-linux-gnu); the tests run under qemu-aarch64 (package
# qemu-user):
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 -j && ctest --test-dir build-aarch64 -j
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(paircode_cross_triplet aarch64-linux-gnu)
set(paircode_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
