# Sanitizer builds.
#
# PAIRCODE_SANITIZE builds every target of the project with AddressSanitizer
# and UndefinedBehaviorSanitizer (g++ or clang). -fno-sanitize-recover=all makes
# the first report end the process, so that a test that triggers one fails.

option(PAIRCODE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer"
       OFF)

# paircode_sanitize(target [FUZZER | FUZZED]): builds one target with the
# sanitizers, compile and link flags alike. FUZZER makes it a libFuzzer
# program (clang): libFuzzer's main, and the coverage that guides it. FUZZED
# gives code that a fuzzer links in that coverage alone, so that libFuzzer is
# guided by the code under test and not only by the fuzz target. Frame
# pointers keep the reports' stack traces whole in optimised builds.
function(paircode_sanitize target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "FUZZER;FUZZED" "" "")
  set(sanitizers address,undefined)
  if(arg_FUZZER)
    set(sanitizers fuzzer,${sanitizers})
  elseif(arg_FUZZED)
    set(sanitizers fuzzer-no-link,${sanitizers})
  endif()
  set(flags -fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(${target} PRIVATE ${flags})
  # g++ warns of "maybe uninitialized" values inside the standard library (for
  # <regex>, say) once the sanitizers change its code; GCC's manual names these
  # as false positives of sanitizer builds. Kept off there so -Werror holds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_link_options(${target} PRIVATE ${flags})
endfunction()

# The compiled targets defined in `dir` and the folders below it.
function(paircode_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    paircode_collect_targets(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# paircode_sanitize_all(): builds every target defined in the project with the
# sanitizers if PAIRCODE_SANITIZE is on. It is run once at the end of the top
# CMakeLists.txt (deferred below), when all targets are defined, so that no
# target is left out, wherever it is defined.
function(paircode_sanitize_all)
  if(NOT PAIRCODE_SANITIZE)
    return()
  endif()
  if(MSVC)
    message(FATAL_ERROR "PAIRCODE_SANITIZE needs g++ or clang")
  endif()
  paircode_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    paircode_sanitize(${target})
  endforeach()
  message(STATUS "Sanitizers (address, undefined) on: ${targets}")
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL paircode_sanitize_all)
