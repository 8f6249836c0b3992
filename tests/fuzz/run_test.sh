#!/usr/bin/env bash
# fuzz/run against stand-in fuzzers in a tree of the test's own, each of
# which writes one input of a kind to its findings and ends as libFuzzer
# does after it: a slow unit (exit 0) is named and passes, a crash (exit 1)
# and a slow unit beside a crash fail. Usage: run_test.sh FUZZ_RUN
set -euo pipefail
run=$1
# shellcheck source=tests/support/script_checks.sh
source "$(dirname "$0")/../support/script_checks.sh"

# check NAME EXPECTED_STATUS EXPECTED_TEXT KIND...: a tree whose timeline
# fuzzer writes an input of each kind; fuzz/run must end with the status and
# print the text.
check() {
  local name=$1 expected=$2 text=$3
  shift 3
  local build=$work/$name
  mkdir -p "$build/fuzzers"
  {
    echo '#!/usr/bin/env bash'
    echo 'for word; do case $word in -artifact_prefix=*) prefix=${word#*=} ;; esac; done'
    for kind in "$@"; do echo "echo input >\"\${prefix}$kind-0123\""; done
    echo 'echo "stat::number_of_executed_units: 7591090"'
    [[ " $* " == *" crash "* ]] && echo 'exit 1'
    echo 'exit 0'
  } >"$build/fuzzers/timeline_fuzzer"
  chmod +x "$build/fuzzers/timeline_fuzzer"
  local status=0 output
  output=$(FUZZ_BUILD=$build "$run" 1 timeline 2>&1) || status=$?
  expect "$name" "$expected" "$text" "$status" "$output"
}

check slow_unit 0 "timeline: 1 slow input(s), no finding" slow-unit
check crash 1 "timeline: FINDING after 7591090 executions (exit 1)" crash
check slow_and_crash 1 "timeline: FINDING" slow-unit crash
finish
