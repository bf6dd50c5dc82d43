#!/usr/bin/env bash
# Measures the whole program on long one-line phrases and prints each figure as
# a ratio beside its target:
#
#   1. paircode_reference (the rules written out, one table entry at a time)
#      against paircode, English, 64 MiB
#   2. paircode against an lz4 round trip (lz4 -1 -c FILE | lz4 -d -c),
#      English, 64 MiB from a file
#   3. the same on 8 MiB of random base64 (the table fills at once and nearly
#      every lookup misses)
#   4. the same with the input piped in to both (cat FILE | ...), English
#   5. paircode's peak resident memory against the phrase's length
#   6. paircode on the 64 MiB phrase against the 8 MiB one
#   7. paircode_reference against paircode on the worst case, 64 MiB
#   8-10. figures 2 to 4 with transparent huge pages refused to paircode
#      (no_huge_pages: prctl(PR_SET_THP_DISABLE) for it and what it starts)
#   11. with WINDOWS_EXE and WINDOWS_BASELINE_EXE set: the one paircode.exe
#      against the other under Wine, English, 64 MiB (WINEPREFIX as set, or
#      a prefix of its own in the build folder)
#   12-14. with BASELINE set to another build's paircode (an earlier commit,
#      say): paircode against it on the worst case (8 MiB of random base64),
#      English 64 MiB, and English piped in
#   15-16. paircode against paircode_floor, the same dialogue with no coding
#      (the same reads, fills of blocks of the same sizes, and writes), on the
#      worst case and on English: how close paircode is to its memory work
#      alone. No target: a number to watch.
#
# The English phrases are made from the license texts that every Debian system
# has: bytes of 0x80 and above dropped, line feeds turned into spaces, repeated
# to length, ended by one line feed. All programs are run in turn within each
# round, so that a busy machine slows them alike, each right after an untimed
# run of its own (see below); times are medians of the
# rounds, with the spread (slowest less fastest, as a share of the median).
#
#   bench/run-figures.sh [BUILD_DIR]     (ROUNDS=n to change the round count)
#   BASELINE=../other/build/paircode bench/run-figures.sh
#
# Builds BUILD_DIR (default build-bench) with the benchmarks on. Installs what
# it lacks (cmake, g++, libbenchmark-dev, lz4, GNU time) when run as root.
# Exits 1 if a figure misses its target.
set -euo pipefail
# A baseline named from where the script was started.
if [ -n "${BASELINE:-}" ]; then
  BASELINE=$(realpath "$BASELINE")
fi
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
[ "$jobs" -gt 6 ] && jobs=6  # other work shares this machine
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAIRCODE_BENCH=ON -DPAIRCODE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target paircode paircode_reference paircode_floor no_huge_pages \
  >/dev/null
fast=$build/paircode
reference=$build/bench/paircode_reference
floor=$build/bench/paircode_floor
noHuge=$build/bench/no_huge_pages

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
make_phrase "$work/base64" $((8 << 20)) "$work/base64_8"

# Each measured command: standard input from a phrase, output thrown away.
fast64() { "$fast" <"$work/en64" >/dev/null; }
reference64() { "$reference" <"$work/en64" >/dev/null; }
lz4_64() { lz4 -1 -c "$work/en64" | lz4 -d -c >/dev/null; }
fastB64() { "$fast" <"$work/base64_8" >/dev/null; }
lz4B64() { lz4 -1 -c "$work/base64_8" | lz4 -d -c >/dev/null; }
fastPiped() { cat "$work/en64" | "$fast" >/dev/null; }
lz4Piped() { cat "$work/en64" | lz4 -1 -c | lz4 -d -c >/dev/null; }
fast8() { "$fast" <"$work/en8" >/dev/null; }
fastWorst() { "$fast" <"$work/worst64" >/dev/null; }
referenceWorst() { "$reference" <"$work/worst64" >/dev/null; }
noHuge64() { "$noHuge" "$fast" <"$work/en64" >/dev/null; }
noHugeB64() { "$noHuge" "$fast" <"$work/base64_8" >/dev/null; }
noHugePiped() { cat "$work/en64" | "$noHuge" "$fast" >/dev/null; }
floorB64() { "$floor" <"$work/base64_8" >/dev/null; }
floor64() { "$floor" <"$work/en64" >/dev/null; }
commands=(fast64 reference64 lz4_64 fastB64 lz4B64 fastPiped lz4Piped fast8 fastWorst referenceWorst
  noHuge64 noHugeB64 noHugePiped floorB64 floor64)
if [ -n "${BASELINE:-}" ]; then
  [ -x "$BASELINE" ] || {
    echo "run-figures: BASELINE=$BASELINE is no program" >&2
    exit 1
  }
  baseB64() { "$BASELINE" <"$work/base64_8" >/dev/null; }
  baseEn64() { "$BASELINE" <"$work/en64" >/dev/null; }
  basePiped() { cat "$work/en64" | "$BASELINE" >/dev/null; }
  commands+=(baseB64 baseEn64 basePiped)
fi
if [ -n "${WINDOWS_EXE:-}" ] && [ -n "${WINDOWS_BASELINE_EXE:-}" ]; then
  export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  mkdir -p "$WINEPREFIX"
  wineserver -p  # one server for all the runs, so that each starts warm
  wine wineboot --init >/dev/null 2>&1
  trap 'wineserver -k; rm -rf "$work"' EXIT
  windows64() { wine "$WINDOWS_EXE" <"$work/en64" >/dev/null; }
  baseline64() { wine "$WINDOWS_BASELINE_EXE" <"$work/en64" >/dev/null; }
  commands+=(windows64 baseline64)
fi

# Wall time of one run, in microseconds.
time_once() {
  local start=${EPOCHREALTIME/./}
  "$@"
  local end=${EPOCHREALTIME/./}
  echo $((end - start))
}

# Each command is run once untimed right before it is timed. Besides files in
# the cache, that gives it memory as a program run again meets it: on a
# virtual machine that gives the memory its processes free back to its host
# (free page reporting), a program that starts a few seconds after another
# freed its memory meets memory that the host must supply again, page by page,
# and its time then says more about the host than about the program (up to
# half as much again here, and most for the programs that use much memory).
declare -A times
for ((round = 1; round <= rounds; ++round)); do
  for name in "${commands[@]}"; do
    "$name"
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
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
  "vector units: $(grep -m1 -o -w -e avx2 -e avx512f /proc/cpuinfo | sort -u | tr '\n' ' ')"
echo "rounds: $rounds; times are medians in ms, spread = (slowest - fastest) / median"
for name in "${commands[@]}"; do
  printf '  %-12s %8.1f ms  spread %s\n' "$name" "$(awk -v t="${median[$name]}" 'BEGIN { print t / 1000 }')" \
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
  printf '%-60s %6.2f  (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

m() { echo "${median[$1]}"; }
figure "1. reference / paircode, English 64 MiB" "$(ratio "$(m reference64)" "$(m fast64)")" ">=" 4
figure "2. paircode / lz4 round trip, English 64 MiB" "$(ratio "$(m fast64)" "$(m lz4_64)")" "<=" 0.80
figure "3. paircode / lz4 round trip, base64 8 MiB" "$(ratio "$(m fastB64)" "$(m lz4B64)")" "<=" 1.35
figure "4. paircode / lz4 round trip, English 64 MiB piped" "$(ratio "$(m fastPiped)" "$(m lz4Piped)")" "<=" 1.0
figure "5. peak RSS / phrase length, English 64 MiB" "$(ratio "$rss" "$phrase_kib")" "<=" 1.82
figure "6. paircode 64 MiB / paircode 8 MiB, English" "$(ratio "$(m fast64)" "$(m fast8)")" "<=" 9.2
figure "7. reference / paircode, worst case 64 MiB" "$(ratio "$(m referenceWorst)" "$(m fastWorst)")" ">=" 4
figure "8. as 2, no huge pages" "$(ratio "$(m noHuge64)" "$(m lz4_64)")" "<=" 1.0
figure "9. as 3, no huge pages" "$(ratio "$(m noHugeB64)" "$(m lz4B64)")" "<=" 1.5
figure "10. as 4, no huge pages" "$(ratio "$(m noHugePiped)" "$(m lz4Piped)")" "<=" 1.2
if [ -n "${median[windows64]:-}" ]; then
  figure "11. paircode.exe / baseline paircode.exe, Wine, English 64 MiB" \
    "$(ratio "$(m windows64)" "$(m baseline64)")" "<=" 0.40
fi
if [ -n "${median[baseB64]:-}" ]; then
  figure "12. paircode / BASELINE, base64 8 MiB" "$(ratio "$(m fastB64)" "$(m baseB64)")" "<=" 0.80
  figure "13. paircode / BASELINE, English 64 MiB" "$(ratio "$(m fast64)" "$(m baseEn64)")" "<=" 0.85
  figure "14. paircode / BASELINE, English 64 MiB piped" \
    "$(ratio "$(m fastPiped)" "$(m basePiped)")" "<=" 0.90
fi
# report NAME VALUE: a figure with no target.
report() { printf '%-60s %6.2f  (no target)\n' "$1" "$2"; }
report "15. paircode / paircode_floor, base64 8 MiB" "$(ratio "$(m fastB64)" "$(m floorB64)")"
report "16. paircode / paircode_floor, English 64 MiB" "$(ratio "$(m fast64)" "$(m floor64)")"
exit "$missed"
