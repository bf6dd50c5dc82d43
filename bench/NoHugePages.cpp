// no_huge_pages COMMAND [ARGUMENTS...]: runs COMMAND with transparent huge
// pages refused to it and to everything it starts, so that the programs can
// be measured as on a system that gives none, with no change to the system's
// settings and no privilege. prctl(PR_SET_THP_DISABLE) is kept across fork
// and exec; the programs' requests for huge pages still succeed, and are not
// met.
//
//   no_huge_pages bench/run-figures.sh
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: no_huge_pages COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  if (::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::fprintf(stderr, "no_huge_pages: cannot refuse huge pages: %s\n", std::strerror(errno));
    return 1;
  }
  ::execvp(argv[1], argv + 1);
  std::fprintf(stderr, "no_huge_pages: %s: %s\n", argv[1], std::strerror(errno));
  return errno == ENOENT ? 127 : 126;
}
