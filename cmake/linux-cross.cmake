# The part that the Linux cross toolchains (aarch64-linux-gnu.cmake,
# s390x-linux-gnu.cmake, i686-linux-gnu.cmake) share: Debian's cross compiler for the triplet
# `paircode_cross_triplet`, its target tree /usr/<triplet>, and qemu-user's
# `paircode_cross_qemu` (with `paircode_cross_qemu_options`, if set) as the
# emulator that runs the built programs, tests included, on this machine.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${paircode_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${paircode_cross_triplet}-g++)

# Headers and libraries come from the target's own tree only, so that no
# library of this machine (GoogleTest's, say) is taken for the target's;
# programs run during the build are this machine's.
set(paircode_cross_root /usr/${paircode_cross_triplet})
set(CMAKE_FIND_ROOT_PATH ${paircode_cross_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user runs one program of the target; -L makes it find the target's
# loader and libraries in the cross tree. CTest runs every test program
# through it, and the tests that start programs themselves are given it too.
# It is named in full, and binfmt_misc (which would let the kernel start
# target programs directly) is not relied on: containers often lack it.
find_program(PAIRCODE_QEMU ${paircode_cross_qemu} REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAIRCODE_QEMU} ${paircode_cross_qemu_options} -L
                                   ${paircode_cross_root})
