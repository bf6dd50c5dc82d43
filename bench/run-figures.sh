#!/usr/bin/env bash
# Measures the whole program on long one-line phrases and prints each figure as
# a ratio beside its target:
#
#   1. paircode against the reference build (paircode_reference: one table
#      entry compared at a time, one byte appended at a time), English, 64 MiB
#   2. paircode against an lz4 round trip (lz4 -1 -c | lz4 -d -c), same phrase
#   3. paircode's peak resident memory against the phrase's length
#   4. paircode on the 64 MiB phrase against the 8 MiB one
#   5. paircode against paircode_reference on the worst case (random base64)
#
# The English phrases are made from the license texts that every Debian system
# has: bytes of 0x80 and above dropped, line feeds turned into spaces, repeated
# to length, ended by one line feed. All programs are run in turn within each
# round, so that a busy machine slows them alike; times are medians of the
# rounds, with the spread (slowest less fastest, as a share of the median).
#
#   bench/run-figures.sh [BUILD_DIR]     (ROUNDS=n to change the round count)
#
# Builds BUILD_DIR (default build-bench) with the benchmarks on. Installs what
# it lacks (cmake, g++, libbenchmark-dev, lz4, GNU time) when run as root.
# Exits 1 if a figure misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
rounds=${ROUNDS:-7}
text_folder=/usr/share/common-licenses

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
command -v lz4 >/dev/null || need+=(lz4)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "run-figures: missing ${need[*]}; install them or run as root" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8  # other work shares this machine
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAIRCODE_BENCH=ON -DPAIRCODE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target paircode paircode_reference >/dev/null
fast=$build/paircode
plain=$build/bench/paircode_reference

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-figures.XXXXXX")
trap 'rm -rf "$work"' EXIT

# make_phrase SOURCE BYTES OUT: SOURCE repeated to BYTES bytes, then a line feed.
make_phrase() {
  local source=$1 bytes=$2 out=$3
  cp "$source" "$work/grow"
  while [ "$(stat -c %s "$work/grow")" -lt "$bytes" ]; do
    cat "$work/grow" "$work/grow" >"$work/grow2"
    mv "$work/grow2" "$work/grow"
  done
  head -c "$bytes" "$work/grow" >"$out"
  printf '\n' >>"$out"
  rm -f "$work/grow"
}

cat "$text_folder"/* | LC_ALL=C tr -d '\200-\377' | tr '\n' ' ' >"$work/english"
make_phrase "$work/english" $((64 << 20)) "$work/en64"
make_phrase "$work/english" $((8 << 20)) "$work/en8"
head -c $((48 << 20)) /dev/urandom | base64 -w0 >"$work/base64"
make_phrase "$work/base64" $((64 << 20)) "$work/worst64"

# Each measured command: standard input from a phrase, output thrown away.
fast64() { "$fast" <"$work/en64" >/dev/null; }
plain64() { "$plain" <"$work/en64" >/dev/null; }
lz4_64() { lz4 -1 -c "$work/en64" | lz4 -d -c >/dev/null; }
fast8() { "$fast" <"$work/en8" >/dev/null; }
fastWorst() { "$fast" <"$work/worst64" >/dev/null; }
plainWorst() { "$plain" <"$work/worst64" >/dev/null; }
commands=(fast64 plain64 lz4_64 fast8 fastWorst plainWorst)

# Wall time of one run, in microseconds.
time_once() {
  local start=${EPOCHREALTIME/./}
  "$@"
  local end=${EPOCHREALTIME/./}
  echo $((end - start))
}

declare -A times
for ((round = 1; round <= rounds; ++round)); do
  for name in "${commands[@]}"; do
    times[$name]+="$(time_once "$name") "
  done
  echo "round $round of $rounds done" >&2
done

# median and spread of a list of numbers: "MEDIAN SPREAD"
median_spread() {
  tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%d %.3f\n", m, (v[NR] - v[1]) / m }'
}

declare -A median spread
for name in "${commands[@]}"; do
  read -r median[$name] spread[$name] < <(echo "${times[$name]}" | median_spread)
done

# Peak resident memory of paircode on the 64 MiB phrase, median of three, KiB.
rss=$(for _ in 1 2 3; do /usr/bin/time -f %M "$fast" <"$work/en64" 2>&1 >/dev/null; done |
  sort -n | sed -n 2p)
phrase_kib=$((64 << 10))

echo
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "rounds: $rounds; times are medians in ms, spread = (slowest - fastest) / median"
for name in "${commands[@]}"; do
  printf '  %-11s %8.1f ms  spread %s\n' "$name" "$(awk -v t="${median[$name]}" 'BEGIN { print t / 1000 }')" \
    "${spread[$name]}"
done
echo "  peak RSS of paircode on 64 MiB: $rss KiB"
echo

missed=0
# figure NAME VALUE COMPARISON TARGET: prints the ratio and whether it holds.
figure() {
  local verdict
  if awk -v v="$2" -v t="$4" -v c="$3" 'BEGIN { exit !(c == ">=" ? v >= t : v <= t) }'; then
    verdict=holds
  else
    verdict=MISSED
    missed=1
  fi
  printf '%-52s %6.2f  (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

figure "1. plain / paircode, English 64 MiB" "$(ratio "${median[plain64]}" "${median[fast64]}")" ">=" 4
figure "2. paircode / lz4 round trip, English 64 MiB" "$(ratio "${median[fast64]}" "${median[lz4_64]}")" "<=" 2.5
figure "3. peak RSS / phrase length, English 64 MiB" "$(ratio "$rss" "$phrase_kib")" "<=" 3.0
figure "4. paircode 64 MiB / paircode 8 MiB" "$(ratio "${median[fast64]}" "${median[fast8]}")" "<=" 9.2
figure "5. plain / paircode, worst case 64 MiB" "$(ratio "${median[plainWorst]}" "${median[fastWorst]}")" ">=" 4
exit "$missed"
