# The project's kinds of target, each defined once, so that every library and
# program is built the same way.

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
include(CheckCXXSymbolExists)
check_cxx_symbol_exists(MADV_HUGEPAGE sys/mman.h PAIRCODE_HUGE_PAGE_REQUESTS)

# A native Linux program is linked statically: with nothing to load and
# relocate at start-up it starts in about 3.4 ms instead of 5.7, some 5% of
# the run on an 8 MiB phrase. Sanitized programs cannot be static (their
# runtimes are shared libraries), and cross builds stay dynamic: their
# emulator is given the target's libraries (-L), and the 32-bit x86 check that
# only the kernels hold vector code would find static glibc's own.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT PAIRCODE_SANITIZE)
  set(paircode_static_default ON)
else()
  set(paircode_static_default OFF)
endif()
option(PAIRCODE_STATIC "Link the Linux programs statically" ${paircode_static_default})
if(PAIRCODE_STATIC AND PAIRCODE_SANITIZE)
  message(FATAL_ERROR "PAIRCODE_STATIC and PAIRCODE_SANITIZE do not go together: the "
                      "sanitizers' runtimes are shared libraries")
endif()

# paircode_program(name SOURCES... [LIBRARIES libs...] [OWN_OPERATOR_NEW]): a
# program on the console dialogue and the coder, plus `libs`, with the huge
# page operator new where there is one, unless OWN_OPERATOR_NEW says that the
# sources bring their own. With MinGW-w64 the C and C++ runtimes are linked
# in, so that the Windows program needs no DLL beside it. A release build of it
# is linked with -s, without the symbol table and the debug sections that the
# static runtimes bring along: more than half of the file, and of no use to
# whoever runs it.
function(paircode_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_OPERATOR_NEW" "" "LIBRARIES")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  if(PAIRCODE_HUGE_PAGE_REQUESTS AND NOT arg_OWN_OPERATOR_NEW)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/console/HugePageNew.cpp)
  endif()
  target_link_libraries(${name} PRIVATE console coder ${arg_LIBRARIES})
  paircode_warnings(${name})
  if(MINGW)
    target_link_options(${name} PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
  elseif(PAIRCODE_STATIC)
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()
