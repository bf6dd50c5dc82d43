# Sanitizer builds.
#
# PAIRCODE_SANITIZE builds every target of the project with AddressSanitizer
# and UndefinedBehaviorSanitizer (g++ or clang). -fno-sanitize-recover=all makes
# the first report end the process, so that a test that triggers one fails.

option(PAIRCODE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer"
       OFF)

# The sanitizers, compile and link flags alike. Frame pointers keep the reports'
# stack traces whole in optimised builds.
set(PAIRCODE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                             -fno-omit-frame-pointer)

# paircode_sanitize(target): builds one target with the sanitizers.
function(paircode_sanitize target)
  target_compile_options(${target} PRIVATE ${PAIRCODE_SANITIZER_FLAGS})
  # g++ warns of "maybe uninitialized" values inside the standard library (for
  # <regex>, say) once the sanitizers change its code; GCC's manual names these
  # as false positives of sanitizer builds. Kept off there so -Werror holds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_link_options(${target} PRIVATE ${PAIRCODE_SANITIZER_FLAGS})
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
