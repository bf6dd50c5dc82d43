# Renders the manual page PAGE with GROFF (-man, all warnings on) and, if MAN
# is given, reads it with `man -l` as a user would: any warning, any message
# on standard error, a page without the footer "paircode VERSION", or a line
# wider than the 80 columns it is read in fails.
# Run as: cmake -DGROFF=... [-DMAN=...] -DPAGE=... -DVERSION=... -P CheckManualPage.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${PAGE}")
  message(FATAL_ERROR "no manual page ${PAGE}")
endif()
# groff's warnings, -ww for every kind, -z for no output: the page is only
# checked. UTF-8 output, as a terminal of today gets it.
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -z "${PAGE}" RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR errors)
  message(FATAL_ERROR "groff -man -Tutf8 -ww on ${PAGE}: status ${status}\n${errors}")
endif()

if(MAN)
  # man -l formats the file itself, as `man paircode` formats the installed
  # page; -P cat, so that no pager waits for a key.
  set(ENV{MANWIDTH} 80)
  execute_process(COMMAND "${MAN}" -P cat -l "${PAGE}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "man -l ${PAGE}: status ${status}\n${errors}")
  endif()
  if(NOT output MATCHES "^PAIRCODE\\(1\\)" OR NOT output MATCHES "\npaircode ${VERSION} ")
    message(FATAL_ERROR "man -l ${PAGE} shows no header PAIRCODE(1) or no footer "
                        "\"paircode ${VERSION}\":\n${output}")
  endif()
  # Once more in ASCII, where a column is a byte, for the width: a wider line
  # (an example, which is never filled) wraps on an 80-column terminal.
  execute_process(COMMAND "${MAN}" -E ascii -P cat -l "${PAGE}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "man -E ascii -l ${PAGE}: status ${status}\n${errors}")
  endif()
  string(REPLACE ";" "," output "${output}")  # a semicolon would split a line here
  string(REGEX MATCHALL "[^\n]+" lines "${output}")
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" width)
    if(width GREATER 80)
      message(FATAL_ERROR "man -l ${PAGE} shows a line of ${width} columns in 80:\n${line}")
    endif()
  endforeach()
endif()
message(STATUS "${PAGE} renders without warnings")
