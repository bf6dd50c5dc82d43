# Runs Debian's package checker on the one package in SCRATCH (made there by
# package.deb.InstallsAndRuns), with its pedantic checks on: any error or
# warning fails. The tags of the lower levels (I: information, P: pedantic)
# are shown and pass: a distribution's own compiler flags settle the
# hardening ones (doc/packaging.md). Without LINTIAN it says that it is
# skipped.
# Run as: cmake -DLINTIAN=... -DSCRATCH=... -P CheckLintian.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT LINTIAN)
  message(STATUS "lintian is not installed (package lintian): skipped")
  return()
endif()
file(GLOB packages "${SCRATCH}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} packages in ${SCRATCH}, not one")
endif()
# --display-info and --pedantic show the tags of every level; lintian's own notes
# (N:, and the warning about running as root) are not tags.
execute_process(COMMAND "${LINTIAN}" --display-info --pedantic --display-experimental "${packages}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]+" tags "${output}")
if(NOT status EQUAL 0 OR tags)
  message(FATAL_ERROR "lintian on ${packages}: status ${status}\n${output}\n${errors}")
endif()
message(STATUS "lintian finds no error and no warning in ${packages}:\n${output}")
