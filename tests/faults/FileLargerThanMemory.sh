#!/usr/bin/env bash
# A file larger than the machine's memory, whose first line is short, is
# read line by line like a pipe: its size is no hint for the line's, and a
# block of that size would be refused where the line itself fits. The file is
# sparse, twice the machine's physical memory, and the program runs under a
# limit on its address space (ulimit -v) far below that, so that neither how
# much memory the machine has nor how the system overcommits it decides.
#
#   FileLargerThanMemory.sh PROGRAM
#
# Exits 77 (skipped) where the file system cannot hold a sparse file that
# large.
set -euo pipefail
# shellcheck source=tests/faults/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

program=$1

# Longer than the first block the reader makes, so that the line is read on
# in chunks.
readonly kLineBytes=100000
# The program, its libraries and its input buffer, with room to spare; and
# then the line, its compressed and its restored phrase, and the chunks it
# arrives in, each no larger than the line.
readonly kLimitKiB=$(((64 << 10) + 4 * kLineBytes / 1024))
# An end to a run that the limit did not stop.
readonly kTimeoutSeconds=60

work=$(mktemp -d "${TMPDIR:-/tmp}/paircode-large-file.XXXXXX")
trap 'rm -rf "$work"' EXIT

memoryBytes=$(($(getconf _PHYS_PAGES) * $(getconf PAGESIZE)))
fileBytes=$((2 * memoryBytes))

yes 'pack my box with five dozen liquor jugs' | tr '\n' ' ' | head -c "$kLineBytes" >"$work/line" || true
{
  cat "$work/line"
  printf '\nsecond line\n'
} >"$work/file"
if ! truncate -s "$fileBytes" "$work/file" 2>"$work/errors"; then
  echo "skipped: no sparse file of $fileBytes bytes here: $(cat "$work/errors")"
  exit 77
fi
{
  words restoredLabel
  cat "$work/line"
  printf '\n'
} >"$work/expected"

status=0
run_limited "$kLimitKiB" "$kTimeoutSeconds" "$program" <"$work/file" >"$work/output" 2>"$work/errors" ||
  status=$?

status_is "$status" 0 || failed=1
nothing_in "$work/errors" || failed=1
last_line_is "$work/output" "$work/expected" "the file's first line restored" || failed=1
finish "first line of a file of $fileBytes bytes restored under ulimit -v $kLimitKiB KiB"
