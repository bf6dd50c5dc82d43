# Toolchain for IBM Z Linux (s390x), a big-endian machine, with Debian's cross
# compiler (package g++-s390x-linux-gnu); the tests run under qemu-s390x
# (package qemu-user):
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
#   cmake --build build-s390x -j && ctest --test-dir build-s390x -j
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(paircode_cross_triplet s390x-linux-gnu)
set(paircode_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
