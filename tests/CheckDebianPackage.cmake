# Makes the Debian package of a build with cpack (its CPackConfig.cmake
# CPACK_CONFIG, configuration CONFIG if any) in the folder SCRATCH, then checks
# it as it would be installed: `dpkg-deb -c` lists the program, the manual
# page, the changelog and the copyright file; the program is linked against
# the shared C library, and Depends names the packages of the libraries that
# it needs and none beyond libc and libstdc++; the package unpacked into a
# scratch root (`dpkg-deb -x`, as dpkg would install it) runs one dialogue
# case byte for byte (the console's words from WORDS), and its manual page passes the manual page's check.
# Run as: cmake -DCPACK=... -DCPACK_CONFIG=... -DCONFIG=... -DSCRATCH=...
#         -DDPKG_DEB=... -DOBJDUMP=... -DGZIP=... -DGROFF=... -DMAN=... -DVERSION=...
#         -DMANUAL_CHECK=.../CheckManualPage.cmake -DWORDS=.../console-words.json
#         -P CheckDebianPackage.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/ConsoleWords.cmake)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(config_args "")
if(CONFIG)
  set(config_args -C "${CONFIG}")
endif()
execute_process(COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -G DEB -B "${SCRATCH}" ${config_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB packages "${SCRATCH}/*.deb")
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages (status ${status}):\n${log}")
endif()
get_filename_component(name "${packages}" NAME)
if(NOT name MATCHES "^paircode_${VERSION}_[a-z0-9]+\\.deb$")
  message(FATAL_ERROR "package named ${name}, not paircode_${VERSION}_ARCH.deb")
endif()

function(dpkg_deb)
  execute_process(COMMAND "${DPKG_DEB}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "dpkg-deb ${ARGN}: status ${status}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

dpkg_deb(-c "${packages}")
foreach(file ./usr/bin/paircode ./usr/share/man/man1/paircode.1.gz
             ./usr/share/doc/paircode/changelog.gz ./usr/share/doc/paircode/copyright)
  string(REPLACE "." "\\." pattern "${file}")
  if(NOT output MATCHES " ${pattern}\n")
    message(FATAL_ERROR "${name} does not hold ${file}:\n${output}")
  endif()
endforeach()

dpkg_deb(-f "${packages}" Package Version Description)
if(NOT output MATCHES "^Package: paircode\nVersion: ${VERSION}\nDescription: [^\n]+\n [^\n]+")
  message(FATAL_ERROR "${name}: not paircode ${VERSION} with a description:\n${output}")
endif()

# The packages that the program's libraries come from (libm is part of libc6,
# libgcc_s the runtime that libstdc++ is built on): Depends must name exactly
# those, and a library from anywhere else fails here. A program linked
# statically, which needs none, is no program for a distribution.
dpkg_deb(-x "${packages}" "${SCRATCH}/root")
set(program "${SCRATCH}/root/usr/bin/paircode")
execute_process(COMMAND "${OBJDUMP}" -p "${program}" RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p ${program}: status ${status}\n${errors}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${output}")
if(NOT needed MATCHES "NEEDED +libc\\.so\\.6")
  message(FATAL_ERROR "${name}: its program is not linked against the shared C library:\n${output}")
endif()
set(expected "")
foreach(library ${needed})
  string(REGEX REPLACE "NEEDED +" "" library "${library}")
  if(library MATCHES "^lib(c|m)\\.so\\.6$")
    list(APPEND expected libc6)
  elseif(library STREQUAL "libstdc++.so.6")
    list(APPEND expected libstdc++6)
  elseif(library STREQUAL "libgcc_s.so.1")
    list(APPEND expected libgcc-s1)
  else()
    message(FATAL_ERROR "the program needs ${library}, beyond libc and libstdc++")
  endif()
endforeach()
dpkg_deb(-f "${packages}" Depends)
string(REGEX REPLACE " *\\([^)]*\\)" "" depends "${output}")
string(REGEX REPLACE "[ \n]" "" depends "${depends}")
string(REPLACE "," ";" depends "${depends}")
foreach(list expected depends)
  list(REMOVE_DUPLICATES ${list})
  list(SORT ${list})
endforeach()
if(NOT depends STREQUAL expected)
  message(FATAL_ERROR "${name} depends on \"${depends}\"; its program needs \"${expected}\" "
                      "(${needed})")
endif()

# One dialogue case, from the unpacked root.
file(WRITE "${SCRATCH}/input" "abababab\n")
execute_process(COMMAND "${program}" INPUT_FILE "${SCRATCH}/input" OUTPUT_FILE "${SCRATCH}/output"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(READ "${SCRATCH}/output" output HEX)
paircode_console_word(prompt prompt)
paircode_console_word(compressed_label compressedLabel)
paircode_console_word(restored_label restoredLabel)
string(HEX "${prompt}${compressed_label}ab" before)
string(HEX "\n${restored_label}abababab\n" after)
set(expected "${before}808080${after}")
if(NOT status EQUAL 0 OR errors OR NOT output STREQUAL expected)
  message(FATAL_ERROR "${program} ran with status ${status}, output (hex)\n${output}\n"
                      "expected\n${expected}\nerrors:\n${errors}")
endif()

# groff reads no compressed page; man does, and reads the packaged one.
execute_process(COMMAND "${GZIP}" -dc "${SCRATCH}/root/usr/share/man/man1/paircode.1.gz"
                OUTPUT_FILE "${SCRATCH}/paircode.1" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${name}: its manual page is no gzip file")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -DGROFF=${GROFF} -DMAN=${MAN}
                        -DPAGE=${SCRATCH}/paircode.1
                        -DVERSION=${VERSION} -P "${MANUAL_CHECK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the packaged manual page:\n${log}")
endif()
message(STATUS "${name} holds the program, its manual page and copyright, and runs")
