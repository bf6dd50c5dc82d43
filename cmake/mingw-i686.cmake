# Toolchain for the Windows build: 32-bit Windows (i686) with Debian's MinGW-w64
# cross compiler (package g++-mingw-w64-i686), for example
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
#   cmake --build build-win
#
# which gives build-win/paircode.exe, a PE32 console program that needs only
# the DLLs every Windows has (the C and C++ runtimes are linked in).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(paircode_mingw_target i686-w64-mingw32)
set(CMAKE_C_COMPILER ${paircode_mingw_target}-gcc)
set(CMAKE_CXX_COMPILER ${paircode_mingw_target}-g++)
set(CMAKE_RC_COMPILER ${paircode_mingw_target}-windres)

# Headers and libraries come from the target's own tree only; programs run
# during the build are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${paircode_mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
