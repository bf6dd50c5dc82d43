# Installs the build BUILD (configuration CONFIG, if any) into PREFIX with
# `cmake --install`, checks that PROGRAM and the files ALSO (paths below
# PREFIX) are all that was installed, and runs the program once on a phrase,
# through EMULATOR if it is not empty, its last line held to the console's
# words in WORDS (tests/words/console-words.json).
# Run as: cmake -DBUILD=... -DCONFIG=... -DPREFIX=... -DPROGRAM=... -DALSO=...
#         -DEMULATOR=... -DWORDS=... -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/ConsoleWords.cmake)
file(REMOVE_RECURSE "${PREFIX}")
set(config_args "")
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" ${config_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

# Only those files: no library or header of the build (GoogleTest's, when it
# is built from sources) may come along.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
set(expected ${PROGRAM} ${ALSO})
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed ${installed}, expected ${expected}:\n${log}")
endif()

set(input "${PREFIX}.input")
file(WRITE "${input}" "abab\n")
execute_process(COMMAND ${EMULATOR} "${PREFIX}/${PROGRAM}" INPUT_FILE "${input}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
paircode_console_word(restored_label restoredLabel)
string(LENGTH "\n${restored_label}abab\n" last_line_length)
string(LENGTH "${output}" output_length)
set(last_line "")
if(output_length GREATER_EQUAL last_line_length)
  math(EXPR last_line_start "${output_length} - ${last_line_length}")
  string(SUBSTRING "${output}" ${last_line_start} -1 last_line)
endif()
if(NOT status EQUAL 0 OR NOT last_line STREQUAL "\n${restored_label}abab\n" OR errors)
  message(FATAL_ERROR "${PREFIX}/${PROGRAM} ran with status ${status}, output:\n${output}\n"
                      "errors:\n${errors}")
endif()
message(STATUS "installed ${expected} and ran ${PREFIX}/${PROGRAM}")
