// The benchmark's own command-line flags, read before Google Benchmark's.
#pragma once

#include <cstddef>
#include <string>

namespace paircode::bench {

struct Flags {
  // --phrase-bytes=N: the length of both phrases. 8 MiB: long enough that the
  // table's filling is a small part of the time, short enough for quick runs.
  std::size_t phraseBytes = 8u << 20;
  // --text-folder=PATH: where the English text comes from; every Debian
  // system has the common license texts.
  std::string textFolder = "/usr/share/common-licenses";
  // --cycle-rounds=N: the rounds in which the Cycles benchmarks time every
  // kernel's lookups in turn (bench/KernelCycles.cpp), each one sample.
  std::size_t cycleRounds = 21;
};

Flags& flags();

}  // namespace paircode::bench
