// no_huge_pages COMMAND [ARGS...]: runs COMMAND with transparent huge pages
// refused to it and to whatever it starts, as on a system that offers none,
// so that the figures can be measured both ways without changing the system.
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: no_huge_pages COMMAND [ARGS...]\n");
    return 2;
  }
  // Kept across fork and exec.
  if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::fprintf(stderr, "no_huge_pages: prctl: %s\n", std::strerror(errno));
    return 1;
  }
  execvp(argv[1], argv + 1);
  std::fprintf(stderr, "no_huge_pages: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
