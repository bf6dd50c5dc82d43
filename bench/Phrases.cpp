/*
 * Builds the benchmarks' two inputs, repeatable from run to run: one repeats filtered file text up
 * to the length, the other draws characters from a seeded generator.
 */
#include "Phrases.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace paircode::bench {

std::string englishPhrase(const std::string& folder, std::size_t length) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) {
      files.push_back(entry.path());
    }
  }
  // Sorted, so that every run codes the same phrase.
  std::sort(files.begin(), files.end());

  std::string text;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char c : bytes) {
      if ((static_cast<unsigned char>(c) & 0x80) == 0) {
        text += c == '\n' ? ' ' : c;
      }
    }
  }
  // Appending empty text would keep the loop below from ever reaching length.
  if (text.empty()) {
    return text;
  }
  std::string phrase;
  phrase.reserve(length);
  while (phrase.size() < length) {
    // The last copy is cut to fit: 10 bytes of text and length 25 append 10, 10 and 5.
    phrase.append(text, 0, std::min(text.size(), length - phrase.size()));
  }
  return phrase;
}

std::string worstPhrase(std::size_t length) {
  static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Any fixed seed: the phrase only has to be the same from run to run.
  constexpr std::uint32_t kSeed = 20240601;
  std::mt19937 random(kSeed);
  std::string phrase(length, '\0');
  for (char& c : phrase) {
    // 64 divides the generator's 2^32 values evenly, so no character is favoured.
    c = kBase64[random() % 64];
  }
  return phrase;
}

}  // namespace paircode::bench
