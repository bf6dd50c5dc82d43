# The page's ZIP as its user gets it: made by cpack, unpacked into a scratch
# folder, holding the built page's files and nothing else, byte for byte, and
# its coder working from there with nothing beside it.
#
#   cmake -DCPACK=... -DCPACK_CONFIG=... -DWEB_DIR=... -DSCRATCH=... -DNODE=...
#         -DNAME=paircode-<version>-web -P CheckWebZip.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -B ${SCRATCH}/package
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
set(zip ${SCRATCH}/package/${NAME}.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${NAME}.zip:\n${output}")
endif()
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${SCRATCH}/unpacked)

set(page ${SCRATCH}/unpacked/${NAME})
file(GLOB_RECURSE packed RELATIVE ${page} ${page}/*)
file(GLOB_RECURSE built RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(SORT packed)
list(SORT built)
if(NOT packed STREQUAL built)
  message(FATAL_ERROR "The ZIP holds ${packed}, the page is ${built}")
endif()
if(NOT "index.html" IN_LIST packed OR NOT "paircode-coder.js" IN_LIST packed)
  message(FATAL_ERROR "The ZIP has no index.html or no paircode-coder.js: ${packed}")
endif()
foreach(file IN LISTS packed)
  file(SHA256 ${page}/${file} packed_hash)
  file(SHA256 ${WEB_DIR}/${file} built_hash)
  if(NOT packed_hash STREQUAL built_hash)
    message(FATAL_ERROR "${file} in the ZIP is not the built one")
  endif()
endforeach()

execute_process(
  COMMAND ${NODE} -e "require(process.argv[1]).load().then((c) => {
    const e = c.encode(new TextEncoder().encode('abababab'));
    process.stdout.write(Array.from(e.compressed(), (b) => b.toString(16)).join(' '));
  })" ${page}/paircode-coder.js
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output STREQUAL "61 62 80 80 80")
  message(FATAL_ERROR "The unpacked coder gave \"${output}\" (status ${status}): ${errors}")
endif()
