# The console's words as the tests expect them, read from their one file,
# tests/words/console-words.json: an object of names and words, each
# placeholder {name} in the words standing for what varies, which each test
# fills in. Written out literally there, so that no test takes its expected
# words from the code that it checks (coder/Messages.h).
#
# Included by tests/CMakeLists.txt, which builds the words into the C++ tests,
# and by the scripts that check the program's output (-DWORDS=...).

# paircode_console_word(out name [placeholder value]...): the words `name`
# of the file WORDS, each placeholder given replaced by its value.
function(paircode_console_word out name)
  file(READ "${WORDS}" json)
  string(JSON text ERROR_VARIABLE error GET "${json}" ${name})
  if(error)
    message(FATAL_ERROR "${WORDS}: no words named ${name} (${error})")
  endif()
  set(values ${ARGN})
  while(values)
    list(POP_FRONT values placeholder value)
    string(REPLACE "{${placeholder}}" "${value}" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# paircode_embed_console_words(words header): writes `header`, a C++ table of
# every name and words of the file `words`, for tests/ConsoleWords.cpp; it is
# written again when the file changes (the build then runs CMake again).
function(paircode_embed_console_words words header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${words})
  file(READ ${words} json)
  string(JSON count LENGTH "${json}")
  math(EXPR last "${count} - 1")
  set(rows "")
  foreach(index RANGE ${last})
    string(JSON name MEMBER "${json}" ${index})
    string(JSON text GET "${json}" ${name})
    foreach(field name text)
      string(REPLACE "\\" "\\\\" ${field} "${${field}}")
      string(REPLACE "\"" "\\\"" ${field} "${${field}}")
      string(REPLACE "\n" "\\n" ${field} "${${field}}")
    endforeach()
    string(APPEND rows "    {\"${name}\", \"${text}\"},\n")
  endforeach()
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${words})
  set(content "// Made by tests/ConsoleWords.cmake from ${source}: edit that file.
#pragma once

namespace paircode::testing::detail {

struct ConsoleWordsRow {
  const char* name;
  const char* text;
};

inline constexpr ConsoleWordsRow kConsoleWordsRows[] = {
${rows}};

}  // namespace paircode::testing::detail
")
  # Written only when it changes, so that the tests are not all built again.
  if(EXISTS ${header})
    file(READ ${header} before)
  endif()
  if(NOT before STREQUAL content)
    file(WRITE ${header} "${content}")
  endif()
endfunction()
