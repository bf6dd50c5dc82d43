# Holds the docs DOCS (a list of files) to the program's own words, as the
# manual page's DIAGNOSTICS are held (CheckManualPageWords.cmake):
# - a quote of a message is "paircode: " and what follows it up to the next
#   backtick or double quote, a run of spaces and line ends read as one space
#   and "..." as any text; it must be a line that PRINTER prints (every line
#   that the program can write on standard error, tests/PrintMessages.cpp),
#   or "paircode: " alone, which begins them all;
# - a quote of the prompt or a label is a word, "Phrase", spaces and ": ",
#   as the dialogue's lines begin; it must be one that `PRINTER --labels`
#   prints, spaces and all.
# Run as: cmake "-DDOCS=..." -DPRINTER=... [-DEMULATOR=...] -P CheckDocQuotes.cmake
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/PrintedLines.cmake")
printed(messages)
printed(labels --labels)

set(problems "")
set(count 0)
foreach(doc IN LISTS DOCS)
  file(READ "${doc}" text)
  string(REPLACE ";" "," text "${text}")

  string(REGEX REPLACE "[ \t\r\n]+" " " flowing "${text}")
  string(REGEX MATCHALL "paircode: [^`\"]*" quotes "${flowing}")
  foreach(quote IN LISTS quotes)
    string(STRIP "${quote}" quote)
    math(EXPR count "${count} + 1")
    if(quote STREQUAL "paircode:")
      continue()
    endif()
    string(REGEX REPLACE "([][\\.*+?^$|(){}])" "\\\\\\1" pattern "${quote}")
    string(REPLACE "\\.\\.\\." ".+" pattern "${pattern}")
    set(found FALSE)
    foreach(line IN LISTS messages)
      if(line MATCHES "^${pattern}$")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      string(APPEND problems "${doc} quotes a message that paircode does not print: ${quote}\n")
    endif()
  endforeach()

  string(REGEX MATCHALL "[A-Z][a-z]+ Phrase +: " quotes "${text}")
  foreach(quote IN LISTS quotes)
    math(EXPR count "${count} + 1")
    if(NOT quote IN_LIST labels)
      string(APPEND problems "${doc} quotes a label that paircode does not print: \"${quote}\"\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "no quote of the program's words in ${DOCS}: is the test looking right?")
endif()
message(STATUS "the ${count} quotes of the program's words in the docs are its own")
