#!/usr/bin/env bash
# A phrase of 256 MiB piped through the program, checked by hash.
#
#   LongPhrase.sh PROGRAM
#
# The phrase repeats one cycle of 256 distinct pairs, so the table fills up and
# stops at 128 codes: the first cycle is written as literals, and every later
# cycle as the codes 0x80 to 0xFF followed by its other 128 pairs as literals.
# The phrase and the whole expected output are made as streams by standard
# tools, and only their hashes are compared, so nothing of that size is held
# in memory or written to disk by the test.
set -euo pipefail
# shellcheck source=tests/faults/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

program=$1

# 256 MiB: 2^28 bytes, 2^19 cycles of 512 bytes.
readonly kCycles=$((1 << 19))
readonly kCycleBytes=512
kPrompt=$(words prompt)
kCompressedLabel=$(words compressedLabel)
kRestoredLabel=$(words restoredLabel)
readonly kPrompt kCompressedLabel kRestoredLabel

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-long-phrase.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The cycle: the pairs Aa Ab ... Ap Ba ... Pp, 256 in all, each new.
for first in A B C D E F G H I J K L M N O P; do
  for second in a b c d e f g h i j k l m n o p; do
    printf '%s%s' "$first" "$second"
  done
done >"$work/cycle"
# A later cycle compressed: the first 128 pairs as their codes, in order, then
# the last 128 pairs, which got no code, as literals.
{
  for code in $(seq 128 255); do
    printf "\\$(printf '%03o' "$code")"
  done
  tail -c 256 "$work/cycle"
} >"$work/coded-cycle"

# Writes the first BYTES bytes of FILE repeated without end.
repeat() {
  local file=$1 bytes=$2
  # 2048 copies per cat keep the number of processes small.
  for _ in $(seq 2048); do cat "$file"; done >"$file.x2048"
  # The loop ends when head has had enough and cat can no longer write.
  while cat "$file.x2048"; do :; done | head -c "$bytes"
}

phrase() {
  repeat "$work/cycle" $((kCycles * kCycleBytes))
}

expected_output() {
  printf '%s%s' "$kPrompt" "$kCompressedLabel"
  cat "$work/cycle"
  repeat "$work/coded-cycle" $(((kCycles - 1) * 384))
  printf '\n%s' "$kRestoredLabel"
  phrase
  printf '\n'
}

expected=$(expected_output | sha256sum)

set +e
{
  phrase
  printf '\n'
} | "$program" 2>"$work/errors" | sha256sum >"$work/actual"
status=${PIPESTATUS[1]}
set -e
actual=$(cat "$work/actual")

status_is "$status" 0 || failed=1
nothing_in "$work/errors" || failed=1
if [ "$actual" != "$expected" ]; then
  echo "standard output differs from the expected output" >&2
  echo "  expected sha256 $expected" >&2
  echo "  actual   sha256 $actual" >&2
  failed=1
fi
finish "256 MiB phrase: output as expected ($actual)"
