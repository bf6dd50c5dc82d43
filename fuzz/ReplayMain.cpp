// Runs a fuzz target without libFuzzer: once on each file named on the command
// line, and once on each regular file of each folder named there, in name
// order. A failed check aborts as it does under libFuzzer; otherwise the status
// is 0, or 1 if a file could not be read or nothing was run.
//
//   fuzz_roundtrip_replay fuzz/corpus [more files or folders]
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files to run on, in the order given, folders expanded in name order.
// Gives back false if a name is neither a file nor a folder.
bool collect(const char* name, std::vector<fs::path>& files) {
  std::error_code error;
  const fs::path path(name);
  if (fs::is_regular_file(path, error)) {
    files.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, error)) {
    std::fprintf(stderr, "replay: %s: no such file or folder\n", name);
    return false;
  }
  std::vector<fs::path> inFolder;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
    if (entry.is_regular_file(error)) {
      inFolder.push_back(entry.path());
    }
  }
  if (error) {
    std::fprintf(stderr, "replay: %s: %s\n", name, error.message().c_str());
    return false;
  }
  std::sort(inFolder.begin(), inFolder.end());
  files.insert(files.end(), inFolder.begin(), inFolder.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    ok = collect(argv[i], files) && ok;
  }
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
      std::fprintf(stderr, "replay: %s: cannot be read\n", file.string().c_str());
      ok = false;
      continue;
    }
    std::printf("replay: %s (%zu bytes)\n", file.string().c_str(), bytes.size());
    std::fflush(stdout);
    // A copy of exactly the file's size, so that a read past its end is caught
    // by the address sanitizer as it would be under libFuzzer.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
  }
  if (files.empty()) {
    std::fprintf(stderr, "replay: no input files\n");
    return 1;
  }
  std::printf("replay: %zu inputs run\n", files.size());
  return ok ? 0 : 1;
}
