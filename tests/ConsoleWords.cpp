/*
 * Looks up a message template by name in a built-in table and fills it in, and spells a byte in
 * hex for use as such a value. The template is copied in one pass from left to right, while a flag
 * for each given value records whether it was used.
 */
#include "ConsoleWords.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "words/ConsoleWordsTable.h"

namespace paircode::testing {

std::string consoleWords(std::string_view name, std::initializer_list<WordsValue> values) {
  for (const detail::ConsoleWordsRow& row : detail::kConsoleWordsRows) {
    if (name != row.name)
      continue;
    const auto fault = [&](const std::string& what) {
      return std::invalid_argument("the console's words " + std::string(name) + ": " + what);
    };
    const std::string_view words = row.text;
    std::string text;
    std::vector<bool> used(values.size());
    for (std::size_t at = 0; at < words.size();) {
      const std::size_t open = words.find('{', at);
      // With no { left, open is npos and the count is clamped to the rest of the text, so the tail
      // is copied before the loop ends.
      text += words.substr(at, open - at);
      if (open == std::string_view::npos)
        break;
      const std::size_t close = words.find('}', open);
      if (close == std::string_view::npos)
        throw fault("a { that no } closes");
      const std::string_view key = words.substr(open + 1, close - open - 1);
      const WordsValue* given = values.begin();
      // The first match wins, so a key given twice leaves its second value unused, which throws
      // below.
      while (given != values.end() && given->first != key)
        ++given;
      if (given == values.end())
        throw fault("nothing given for {" + std::string(key) + "}");
      text += given->second;
      used[static_cast<std::size_t>(given - values.begin())] = true;
      // Scanning resumes in the template, so braces inside a value stay literal.
      at = close + 1;
    }
    if (std::find(used.begin(), used.end(), false) != used.end())
      throw fault("a value given for a placeholder that the words do not have");
    return text;
  }
  throw std::invalid_argument("tests/words/console-words.json has no words named " +
                              std::string(name));
}

std::string byteInWords(unsigned char value) {
  static const char kDigits[] = "0123456789abcdef";
  // High digit first: 0xC3 gives "c3".
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

}  // namespace paircode::testing
