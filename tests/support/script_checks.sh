# shellcheck shell=bash
# What the tests of the project's scripts share, sourced by each: a scratch
# folder of the test's own ($work, removed on exit), and the judging of one
# case by the status a script ended with and a text its output must hold.
# The sourcing test ends with `finish`: it fails when any case did.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME EXPECTED_STATUS TEXT STATUS OUTPUT: one case's verdict, printed.
expect() {
  local name=$1 expected=$2 text=$3 status=$4 output=$5
  if [ "$status" -ne "$expected" ] || ! grep -qF "$text" <<<"$output"; then
    echo "FAIL $name: exit $status, expected $expected and \"$text\"; the output:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

finish() {
  [ "$failures" -eq 0 ]
}
