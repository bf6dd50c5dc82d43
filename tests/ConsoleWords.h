// The console's words as the tests expect them: the prompt, the labels and
// every failure's words, written out once in tests/words/console-words.json
// and built into the tests from there (tests/ConsoleWords.cmake), never taken
// from coder/Messages.h, which they check.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace paircode::testing {

// A placeholder of the words and what the test puts in its place.
using WordsValue = std::pair<std::string_view, std::string>;

// The words named `name`, each placeholder {key} replaced by its value.
// A name that the file does not hold, a placeholder left unfilled or a
// value for no placeholder throws std::invalid_argument: the test's fault.
std::string consoleWords(std::string_view name, std::initializer_list<WordsValue> values = {});

// A byte as the refusal names it in {byte}: two lower-case hex digits.
std::string byteInWords(unsigned char value);

}  // namespace paircode::testing
