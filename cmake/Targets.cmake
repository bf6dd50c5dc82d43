# The project's kinds of target, each defined once, so that every library and
# program is built the same way: each asks for C++17 itself and gets the
# warning set.

# paircode_library(name SOURCES...): a static library of the project, its
# headers found from the top of the tree ("coder/PairTable.h").
function(paircode_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${name} PUBLIC cxx_std_17)
  paircode_warnings(${name})
endfunction()

# Where the kernel gives transparent huge pages on request (Linux has
# MADV_HUGEPAGE; Windows and the BSDs have no such request), the programs get
# console/HugePageNew.cpp, an operator new that asks for them for large blocks.
# Emscripten's headers declare it, but WebAssembly's memory has no pages to
# ask about.
include(CheckCXXSymbolExists)
if(EMSCRIPTEN)
  set(PAIRCODE_HUGE_PAGE_REQUESTS OFF)
else()
  check_cxx_symbol_exists(MADV_HUGEPAGE sys/mman.h PAIRCODE_HUGE_PAGE_REQUESTS)
endif()

# A native Linux program is linked statically: with nothing to load and
# relocate at start-up, a short phrase's run takes markedly less time
# (doc/speed.md has the figures).
# Sanitized programs cannot be static (the sanitizers' runtimes, g++'s shared
# and clang's linked in, work only in a dynamically linked program), and cross
# builds stay dynamic: their emulator is given the target's libraries (-L),
# and the 32-bit x86 check that only the kernels hold vector code would find
# static glibc's own. The Debian package takes a program
# linked against the shared C library all the same (cmake/Packaging.cmake).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT PAIRCODE_SANITIZE)
  set(paircode_static_default ON)
else()
  set(paircode_static_default OFF)
endif()
option(PAIRCODE_STATIC "Link the Linux programs statically" ${paircode_static_default})
if(PAIRCODE_STATIC AND PAIRCODE_SANITIZE)
  message(FATAL_ERROR "PAIRCODE_STATIC and PAIRCODE_SANITIZE do not go together: the "
                      "sanitizers' runtimes work only in a dynamically linked program")
endif()

# paircode_program(name SOURCES... [LIBRARIES libs...] [OWN_OPERATOR_NEW]
#                  [SHARED_LIBC]): a program on the console dialogue and the
# coder, plus `libs`, with the huge page operator new where there is one,
# unless OWN_OPERATOR_NEW says that the sources bring their own. SHARED_LIBC
# links it against the shared C and C++ libraries even where PAIRCODE_STATIC
# links the others statically. With MinGW-w64 the C and C++ runtimes are linked
# in, so that the Windows program needs no DLL beside it. A release build of it
# is linked with -s, without the symbol table and the debug sections that the
# static runtimes bring along: more than half of the file, and of no use to
# whoever runs it.
function(paircode_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_OPERATOR_NEW;SHARED_LIBC" "" "LIBRARIES")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  if(PAIRCODE_HUGE_PAGE_REQUESTS AND NOT arg_OWN_OPERATOR_NEW)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/console/HugePageNew.cpp)
  endif()
  target_link_libraries(${name} PRIVATE console coder ${arg_LIBRARIES})
  target_compile_features(${name} PRIVATE cxx_std_17)
  paircode_warnings(${name})
  if(MINGW)
    target_link_options(${name} PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
  elseif(PAIRCODE_STATIC AND NOT arg_SHARED_LIBC)
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()

# paircode_test_program(name SOURCES src... [LIBRARIES libs...]
#                       [GTEST | GTEST_MAIN] [FUZZER]): a program that checks
# or measures the project (a test, a benchmark, a fuzz target or a tool of
# theirs), which finds the project's headers from the top of the tree as the
# libraries do, and is linked to `libs` and nothing else unless asked. GTEST links
# GoogleTest for a program with a main of its own, GTEST_MAIN with
# GoogleTest's main; FUZZER builds a libFuzzer program (clang), its coverage
# and sanitizers from cmake/Sanitizers.cmake. The caller registers the tests
# it runs, with the arguments they need. A program that must be built as
# paircode itself is (the dialogue on the console, the huge page operator new,
# the Windows runtime linked in) is a paircode_program instead.
function(paircode_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;GTEST_MAIN;FUZZER" "" "SOURCES;LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "paircode_test_program(${name}): sources go after SOURCES "
                        "(left over: ${arg_UNPARSED_ARGUMENTS})")
  endif()
  if(arg_GTEST AND arg_GTEST_MAIN)
    message(FATAL_ERROR "paircode_test_program(${name}): GTEST or GTEST_MAIN, not both")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  target_compile_features(${name} PRIVATE cxx_std_17)
  if(arg_GTEST)
    target_link_libraries(${name} PRIVATE GTest::gtest)
  elseif(arg_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(arg_FUZZER)
    paircode_sanitize(${name} FUZZER)
  endif()
  paircode_warnings(${name})
endfunction()
