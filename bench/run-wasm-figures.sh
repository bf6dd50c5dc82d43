#!/usr/bin/env bash
# The WebAssembly coder under node against the native one, in-process: each
# program times compressing a phrase and then restoring it inside itself, so
# that neither node's start nor the native program's counts. On 8 MiB of
# random base64 (the table fills at once and nearly every lookup misses) and
# 64 MiB of English (the license texts, as bench/Phrases.cpp makes them):
#
#   native  the native build's paircode_inprocess on the kernel it chooses
#   simd128 the WebAssembly build's under node on its SIMD kernel
#   scalar  the same on its scalar kernel
#
# All three run in turn on one core (taskset), each giving the fastest of its
# ROUNDS rounds; RUNS such runs one after the other, each line a run. With
# BEFORE set to another WebAssembly build's bench/paircode_inprocess.js (one
# kept from before a change), its SIMD kernel runs too, in the same turn, as a
# last column.
#
#   bench/run-wasm-figures.sh [NATIVE_BUILD] [WEB_BUILD]  (RUNS=3 ROUNDS=5 CPU=3 BEFORE=)
#
# Both builds need -DPAIRCODE_BENCH=ON; they are built here first.
set -euo pipefail
cd "$(dirname "$0")/.."
native_build=${1:-build}
web_build=${2:-build-web}
runs=${RUNS:-3}
rounds=${ROUNDS:-5}
cpu=${CPU:-3}
before=${BEFORE:-}

cmake --build "$native_build" -j8 --target paircode_inprocess >/dev/null
cmake --build "$web_build" -j8 --target paircode_inprocess >/dev/null
native=("$native_build/bench/paircode_inprocess")
wasm=(node "$web_build/bench/paircode_inprocess.js")

# "compress restore" in ms, the fastest of the rounds.
best() {
  taskset -c "$cpu" "$@" --rounds="$rounds" | awk '/^best/ { print $6, $9 }'
}

grep -m1 "model name" /proc/cpuinfo
printf '%-8s %-8s %-22s %-22s %-22s %-24s%s\n' run phrase "native (c / r ms)" "simd128 (c / r ms)" \
  "scalar (c / r ms)" "simd128 / native (c, r)" "${before:+simd128 before (c / r ms)}"
for run in $(seq "$runs"); do
  for phrase in base64:8388608 english:67108864; do
    kind=${phrase%%:*}
    bytes=${phrase##*:}
    args=(--phrase="$kind" --phrase-bytes="$bytes")
    read -r nc nr < <(best "${native[@]}" "${args[@]}")
    read -r sc sr < <(best "${wasm[@]}" --kernel=simd128 "${args[@]}")
    read -r pc pr < <(best "${wasm[@]}" --kernel=scalar "${args[@]}")
    earlier=
    if [[ -n $before ]]; then
      read -r bc br < <(best node "$before" --kernel=simd128 "${args[@]}")
      earlier="$bc / $br"
    fi
    printf '%-8s %-8s %-22s %-22s %-22s %-24s%s\n' "$run" "$kind" "$nc / $nr" "$sc / $sr" "$pc / $pr" \
      "$(awk -v a="$sc" -v b="$nc" -v c="$sr" -v d="$nr" 'BEGIN { printf "%.2f, %.2f", a / b, c / d }')" \
      "$earlier"
  done
done
