#!/usr/bin/env bash
# A phrase of 40 MiB goes through the program under a limit on its address
# space (ulimit -v) that it fits in with room to spare, from a file and from a
# pipe: two strings of the phrase's size, the phrase and the compressed
# phrase, and the restored phrase written where the phrase was.
#
#   PeakMemory.sh PROGRAM
#
# Two phrases: one that compresses to about half its size, and one that
# compresses to exactly its own (128 distinct pairs, then none of them
# again), which fills the compressed phrase's storage to its last byte. A
# program that held the restored phrase in a string of its own (a third
# string), that grew the phrase's storage as it read it (a doubled read
# buffer and a copy) instead of making room once for all of it, or that made
# the compressed phrase's room too short, so that it grew to twice its size
# with a copy, runs out of memory here.
set -euo pipefail
# shellcheck source=tests/faults/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

program=$1

readonly kPhraseBytes=$((40 << 20))
# The alignment that the program's operator new gives a large block, at the
# cost of up to this much more address space (console/HugePageNew.h), and the
# largest chunk that a line from a pipe is read in (console/TextMode.h).
readonly kHugePageBytes=$((2 << 20))
readonly kLargestChunkBytes=$((4 << 20))
# The limits, from the phrase's size: its two strings, and half a phrase more
# for the program, its libraries, its input buffer and the alignment of its
# few large blocks, which is well short of a third string. From a pipe the
# phrase arrives in chunks of up to kLargestChunkBytes that are put together
# once, each a large block aligned on its own.
readonly kFileLimitKiB=$(((2 * kPhraseBytes + kPhraseBytes / 2) >> 10))
readonly kPipeLimitKiB=$((kFileLimitKiB +
  ((kPhraseBytes / kLargestChunkBytes) * kHugePageBytes >> 10)))
# An end to a run that the limit did not stop.
readonly kTimeoutSeconds=120

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-peak-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A sentence repeated: the table fills and most pairs are codes, as in
# English. Its pairs all start with a lower-case letter or a space.
sentence() {
  yes 'pack my box with five dozen liquor jugs' | tr '\n' ' ' | head -c "$1" || true
}
sentence "$kPhraseBytes" >"$work/compressible"
# 128 distinct pairs that start with a capital take every code, and the
# sentence's pairs, none of them among those, are all literal after them. One
# byte short of the other phrase, so that its padded last pair fills the
# compressed phrase's storage to the last byte.
{
  for first in A B C D E F G H; do
    for second in a b c d e f g h i j k l m n o p; do
      printf '%s%s' "$first" "$second"
    done
  done
  sentence $((kPhraseBytes - 256 - 1))
} >"$work/incompressible"
# Each phrase as a line, and the last line of the output that it restores to:
# the phrase padded to an even length.
for phrase in compressible incompressible; do
  {
    words restoredLabel
    cat "$work/$phrase"
    [ $(($(wc -c <"$work/$phrase") % 2)) -eq 0 ] || printf ' '
    printf '\n'
  } >"$work/$phrase.restored"
  printf '\n' >>"$work/$phrase"
done

# run PHRASE HOW LIMIT_KIB: PHRASE is "compressible" or "incompressible"
# (compressed to its own size), HOW is "file" or "pipe".
run() {
  local phrase=$1 how=$2 limit=$3 status=0
  if [ "$how" = file ]; then
    run_limited "$limit" "$kTimeoutSeconds" "$program" <"$work/$phrase" >"$work/output" 2>"$work/errors" ||
      status=$?
  else
    # cat outside the limit: only the program is held to it.
    cat "$work/$phrase" | run_limited "$limit" "$kTimeoutSeconds" "$program" >"$work/output" 2>"$work/errors" ||
      status=$?
  fi
  if status_is "$status" 0 && nothing_in "$work/errors" &&
    last_line_is "$work/output" "$work/$phrase.restored" "the phrase restored"; then
    echo "$phrase phrase from a $how: restored under ulimit -v $limit KiB"
  else
    echo "  (the $phrase phrase from a $how, under ulimit -v $limit KiB)" >&2
    failed=1
  fi
}

for phrase in compressible incompressible; do
  run "$phrase" file "$kFileLimitKiB"
  run "$phrase" pipe "$kPipeLimitKiB"
done
finish "both phrases, from a file and from a pipe, restored under their limits"
