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
# shellcheck source=tests/faults/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

program=$1

# 64 MiB of address space: room for the program and its libraries, far too
# little for the phrase.
readonly kLimitKiB=65536
# An end to the run if the limit were not applied.
readonly kTimeoutSeconds=120

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-out-of-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
run_limited "$kLimitKiB" "$kTimeoutSeconds" "$program" </dev/zero >"$work/output" 2>"$work/errors" ||
  status=$?

status_is "$status" 1 || failed=1
holds "$work/errors" "$(words prefix)$(words outOfMemoryWhile step "$(words readingThePhrase)")" "standard error" || failed=1
if [ "$(wc -l <"$work/errors")" -ne 1 ]; then
  echo "standard error, expected one line" >&2
  failed=1
fi
holds "$work/output" "$(words prompt)" "standard output" || failed=1
finish "out of memory while reading: reported, no result line"
