#!/usr/bin/env bash
# Memory that runs out while the phrase is read, under a real limit on the
# address space (ulimit -v), ends the program with status 1 and one line on
# standard error, and shows no result line for the part that was read.
#
#   OutOfMemoryWhileReading.sh PROGRAM
#
# Standard input is /dev/zero: a line that never ends, so the phrase grows
# until memory runs out, whatever the limit.
set -euo pipefail

program=$1

# 64 MiB of address space: room for the program and its libraries, far too
# little for the phrase.
readonly kLimitKiB=65536
# An end to the run if the limit were not applied.
readonly kTimeoutSeconds=120

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-out-of-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

set +e
(
  ulimit -v "$kLimitKiB" || exit 99
  exec timeout "$kTimeoutSeconds" "$program"
) </dev/zero >"$work/output" 2>"$work/errors"
status=$?
set -e

failed=0
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1" >&2
  failed=1
fi
if [ "$(cat "$work/errors")" != "paircode: out of memory while reading the phrase" ] ||
  [ "$(wc -l <"$work/errors")" -ne 1 ]; then
  echo "standard error, expected the one out-of-memory line:" >&2
  head -c 1000 "$work/errors" >&2
  failed=1
fi
if [ "$(cat "$work/output")" != "Enter Phrase        : " ]; then
  echo "standard output, expected the prompt alone:" >&2
  head -c 1000 "$work/output" | od -c | head >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "out of memory while reading: reported, no result line"
exit "$failed"
