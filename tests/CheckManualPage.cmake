# Renders the manual page PAGE with GROFF (-man, all warnings on) and, if MAN
# is given, reads it with `man -l` as a user would: any warning, any message
# on standard error, or a page without the footer "paircode VERSION" fails.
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
endif()
message(STATUS "${PAGE} renders without warnings")
