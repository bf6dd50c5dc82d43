/*
 * Gives a child process its standard streams through files in a fresh temporary directory, waits
 * for it, and reads back what it wrote. Everything between fork and exec runs in the child, where
 * a failed step ends in _exit(127) and not in an exception. The parent feeds the input if it goes
 * through a pipe, then collects the exit status, and reads the captured files only after the child
 * has ended.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace paircode::testing {
namespace {

// A file that cannot be opened reads as empty, as the output does when the child wrote to a named
// file or had descriptor 1 closed.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

// In the child: makes `fd` the file at `path`, or closes it if path is empty.
void redirect(int fd, const std::string& path, int flags) {
  if (path.empty()) {
    ::close(fd);
    return;
  }
  const int opened = ::open(path.c_str(), flags, 0600);
  if (opened < 0 || ::dup2(opened, fd) < 0)
    _exit(127);
  // open takes the lowest free number. That may be fd itself, which must then stay open; or, for
  // standard output after descriptor 0 was closed, it is 0, and closing it leaves standard input
  // closed as asked.
  if (opened != fd)
    ::close(opened);
}

}  // namespace

Outcome runProgram(const Launch& launch) {
  char dirTemplate[] = "/tmp/paircode-test.XXXXXX";
  const char* dir = ::mkdtemp(dirTemplate);
  if (dir == nullptr)
    throw std::runtime_error("mkdtemp failed");
  const std::string inPath = std::string(dir) + "/in";
  const std::string outPath = std::string(dir) + "/out";
  const std::string errPath = std::string(dir) + "/err";
  writeFile(inPath, launch.input);

  std::vector<char*> argv;
  for (const std::string& arg : launch.argv)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int pipeEnds[2] = {-1, -1};
  if (launch.inputThroughPipe && ::pipe(pipeEnds) != 0)
    throw std::runtime_error("pipe failed");

  const pid_t child = ::fork();
  if (child < 0)
    throw std::runtime_error("fork failed");
  if (child == 0) {
    for (const auto& [name, value] : launch.environment)
      ::setenv(name.c_str(), value.c_str(), 1);
    redirect(2, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (launch.inputThroughPipe) {
      // The child must close its copy of the write end too, or its reads would never reach the end
      // of input.
      if (::dup2(pipeEnds[0], 0) < 0)
        _exit(127);
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
    } else {
      redirect(0,
               launch.closeStdin          ? ""
               : launch.inputPath.empty() ? inPath
                                          : launch.inputPath,
               O_RDONLY);
    }
    redirect(1,
             launch.closeStdout          ? ""
             : launch.outputPath.empty() ? outPath
                                         : launch.outputPath,
             O_WRONLY | O_CREAT | O_TRUNC);
    if (launch.fileSizeLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                         static_cast<rlim_t>(launch.fileSizeLimit)};
      // An ignored signal stays ignored across exec, and so does the limit.
      if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(127);
    }
    ::execvp(argv[0], argv.data());
    _exit(127);
  }

  if (launch.inputThroughPipe) {
    // The child's output goes to files, so it never waits for this side while
    // this side writes. A child that ends without reading all of it leaves
    // the rest unwritten (EPIPE, with SIGPIPE ignored here).
    ::close(pipeEnds[0]);
    // Set after the fork, so that the child does not inherit the ignored SIGPIPE.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < launch.input.size()) {
      const ssize_t got =
          ::write(pipeEnds[1], launch.input.data() + written, launch.input.size() - written);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        break;
      // A pipe may take only part of the bytes; the next write goes on from there.
      written += static_cast<std::size_t>(got);
    }
    ::close(pipeEnds[1]);
    std::signal(SIGPIPE, previous);
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::runtime_error("waitpid failed");
  }
  Outcome outcome;
  // An exit status of 3 gives 3; an end by SIGKILL (9) gives 137.
  outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.output = readFile(outPath);
  outcome.errors = readFile(errPath);
  for (const std::string& path : {inPath, outPath, errPath})
    ::unlink(path.c_str());
  ::rmdir(dir);
  return outcome;
}

}  // namespace paircode::testing
