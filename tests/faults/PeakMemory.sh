#!/usr/bin/env bash
# A phrase of 40 MiB goes through the program under a limit on its address
# space (ulimit -v) that it fits in with room to spare, from a file and from a
# pipe. The limit is well short of three times the phrase: a program that held
# the restored phrase in a string of its own (a third string beside the phrase
# and the compressed phrase), or that grew the phrase's storage as it read it
# (a doubled read buffer and a copy) instead of making room once for all of
# it, runs out of memory here.
#
#   PeakMemory.sh PROGRAM
#
# The limits, in MiB of address space for a phrase of 40 MiB, as measured on
# x86-64: the program needs 86 from a file and 108 from a pipe (91 and 113
# linked dynamically); from a pipe more, as the phrase arrives in chunks of
# its own that are put together once, and each large block takes up to one
# huge page more of address space (not of memory) to be aligned to one. A
# third string needs 186 either way, storage grown while reading a file 110,
# and chunks put together without their length summed first 125.
set -euo pipefail

program=$1

readonly kPhraseBytes=$((40 << 20))
readonly kFileLimitKiB=$((100 << 10))
readonly kPipeLimitKiB=$((120 << 10))
# An end to a run that the limit did not stop.
readonly kTimeoutSeconds=120

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-peak-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One line of text: a sentence repeated, so the table fills and most pairs
# are codes, as in English.
yes 'pack my box with five dozen liquor jugs' | tr '\n' ' ' | head -c "$kPhraseBytes" >"$work/phrase" || true
printf '\n' >>"$work/phrase"
{
  printf 'Uncompressed Phrase : '
  cat "$work/phrase"
} >"$work/expected"

failed=0
# run HOW LIMIT_KIB: HOW is "file" or "pipe".
run() {
  local how=$1 limit=$2 status
  set +e
  if [ "$how" = file ]; then
    (
      ulimit -v "$limit" || exit 99
      exec timeout "$kTimeoutSeconds" "$program"
    ) <"$work/phrase" >"$work/output" 2>"$work/errors"
  else
    # cat outside the limit: only the program is held to it.
    cat "$work/phrase" | (
      ulimit -v "$limit" || exit 99
      exec timeout "$kTimeoutSeconds" "$program"
    ) >"$work/output" 2>"$work/errors"
  fi
  status=$?
  set -e
  local problem=""
  if [ "$status" -ne 0 ]; then
    problem="exit status $status"
  elif [ -s "$work/errors" ]; then
    problem="a message on standard error"
  elif ! tail -n 1 "$work/output" | cmp -s - "$work/expected"; then
    problem="a restored phrase other than the phrase"
  fi
  if [ -n "$problem" ]; then
    echo "from a $how, under ulimit -v $limit KiB: $problem" >&2
    head -c 300 "$work/errors" >&2
    failed=1
  else
    echo "from a $how: restored under ulimit -v $limit KiB"
  fi
}

run file "$kFileLimitKiB"
run pipe "$kPipeLimitKiB"
exit "$failed"
