# Opens the Windows build's ZIP (ZIP, or else the one paircode-*-win32.zip
# in SEARCH_DIR) in the folder SCRATCH, checks that it holds one folder with
# paircode.exe, README.txt, the manual page as paircode.txt and LICENSE.txt in
# it and nothing else, that the texts have CR LF line ends, that README.txt
# and the manual page name VERSION, and runs the program from it under WINE
# on one dialogue case, whose output must be byte for byte the Windows one
# (the console's words from WORDS).
# Run as: cmake [-DZIP=...] -DSEARCH_DIR=... -DSCRATCH=... -DWINE=... -DVERSION=...
#         -DWORDS=... -P CheckWindowsZip.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/ConsoleWords.cmake)
if(NOT ZIP)
  file(GLOB ZIP "${SEARCH_DIR}/paircode-*-win32.zip")
  list(LENGTH ZIP count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${count} files paircode-*-win32.zip in ${SEARCH_DIR}, not one: "
                        "make it with cpack in the Windows build (or name it in "
                        "PAIRCODE_WINDOWS_ZIP)")
  endif()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${ZIP}" WORKING_DIRECTORY "${SCRATCH}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}:\n${errors}")
endif()

file(GLOB_RECURSE held LIST_DIRECTORIES false RELATIVE "${SCRATCH}" "${SCRATCH}/*")
file(GLOB top RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(LENGTH top count)
set(expected "")
if(count EQUAL 1)
  foreach(file LICENSE.txt README.txt paircode.exe paircode.txt)
    list(APPEND expected "${top}/${file}")
  endforeach()
endif()
list(SORT held)
if(NOT count EQUAL 1 OR NOT held STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds ${held}; expected one folder with LICENSE.txt, "
                      "README.txt, paircode.exe and paircode.txt in it")
endif()
set(folder "${SCRATCH}/${top}")

# Read as hex, one byte per field (CMake's text reading drops carriage
# returns): no CR or LF may be left once each CR LF is taken out.
foreach(text README.txt paircode.txt LICENSE.txt)
  file(READ "${folder}/${text}" content HEX)
  string(REGEX REPLACE "(..)" " \\1" bytes "${content}")
  string(REPLACE " 0d 0a" "" bare "${bytes} ")
  if(NOT bytes MATCHES " 0d 0a" OR bare MATCHES " 0[ad] ")
    message(FATAL_ERROR "${text} in ${ZIP} has line ends other than CR LF")
  endif()
endforeach()
file(READ "${folder}/README.txt" readme)
file(READ "${folder}/paircode.txt" manual)
string(REPLACE "." "\\." version "${VERSION}")
if(NOT readme MATCHES "^paircode ${version} for Windows" OR NOT manual MATCHES "paircode ${version}")
  message(FATAL_ERROR "README.txt or paircode.txt in ${ZIP} does not name paircode ${VERSION}")
endif()

# README.txt is for whoever runs the program: how to build it is the
# developers' documentation, not this one's.
if(readme MATCHES "(cmake|cpack|ctest|apt-get|mingw|g\\+\\+|em\\+\\+|npm )")
  message(FATAL_ERROR "README.txt in ${ZIP} holds a build command (${CMAKE_MATCH_1})")
endif()

# The Windows runtime's text mode: CR LF in, CR LF out.
file(WRITE "${SCRATCH}/input" "abababab\r\n")
execute_process(COMMAND "${WINE}" "${folder}/paircode.exe" INPUT_FILE "${SCRATCH}/input"
                OUTPUT_FILE "${SCRATCH}/output" RESULT_VARIABLE status ERROR_VARIABLE errors)
file(READ "${SCRATCH}/output" output HEX)
paircode_console_word(prompt prompt)
paircode_console_word(compressed_label compressedLabel)
paircode_console_word(restored_label restoredLabel)
string(HEX "${prompt}${compressed_label}ab" before)
string(HEX "\r\n${restored_label}abababab\r\n" after)
set(expected "${before}808080${after}")
if(NOT status EQUAL 0 OR errors OR NOT output STREQUAL expected)
  message(FATAL_ERROR "${top}/paircode.exe ran with status ${status}, output (hex)\n${output}\n"
                      "expected\n${expected}\nerrors:\n${errors}")
endif()
message(STATUS "${ZIP} holds ${held}; its program runs under Wine")
