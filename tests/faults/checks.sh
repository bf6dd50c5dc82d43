# What the fault scripts check of a run of the program, said once; each
# script sources this file after `set -euo pipefail`. A check that fails
# says why on standard error and gives status 1; `failed` is set by the
# script (check ... || failed=1), and `finish` ends it.

failed=0

# words NAME [PLACEHOLDER VALUE]...: the console's words NAME, as the tests
# hold them in tests/words/console-words.json (one "name": "words" a line),
# each {PLACEHOLDER} given replaced by its VALUE.
words() {
  local file text
  file="$(dirname "${BASH_SOURCE[0]}")/../words/console-words.json"
  text=$(sed -n "s/^ *\"$1\": \"\(.*\)\",\{0,1\}\$/\1/p" "$file")
  if [ -z "$text" ]; then
    echo "$file: no words named $1" >&2
    return 1
  fi
  shift
  while [ $# -ge 2 ]; do
    text=${text//\{$1\}/$2}
    shift 2
  done
  printf '%s' "$text"
}

# run_limited KIB SECONDS PROGRAM: PROGRAM under a limit on its address
# space (ulimit -v KIB), ended after SECONDS; status 99 if the limit cannot be
# set.
run_limited() {
  (
    ulimit -v "$1" || exit 99
    exec timeout "$2" "$3"
  )
}

# status_is STATUS EXPECTED
status_is() {
  [ "$1" -eq "$2" ] && return 0
  echo "exit status $1, expected $2" >&2
  return 1
}

# nothing_in ERRORS: the file of standard error is empty.
nothing_in() {
  [ -s "$1" ] || return 0
  echo "standard error, expected nothing:" >&2
  head -c 1000 "$1" >&2
  echo >&2
  return 1
}

# holds FILE TEXT WHAT: FILE holds TEXT and nothing else (a last line feed
# aside); WHAT names it in the message.
holds() {
  [ "$(cat "$1")" = "$2" ] && return 0
  echo "$3, expected \"$2\", was:" >&2
  head -c 1000 "$1" | od -c | head >&2
  return 1
}

# last_line_is OUTPUT EXPECTED WHAT: the last line of OUTPUT is the file
# EXPECTED, byte for byte.
last_line_is() {
  tail -n 1 "$1" | cmp -s - "$2" && return 0
  echo "the last line of standard output is not $3" >&2
  return 1
}

# finish WHAT: says WHAT where every check held, and ends the script with
# status 0, or 1 where one failed.
finish() {
  if [ "$failed" -eq 0 ]; then
    echo "$1"
  fi
  exit "$failed"
}
