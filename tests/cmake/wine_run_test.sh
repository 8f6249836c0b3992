#!/usr/bin/env bash
# cmake/wine-run against stand-in wine programs that only say what they were
# asked: a prefix whose first boot fails is made afresh once and then
# starts; one whose boot fails every time fails the start with wine's
# output, after two attempts. Usage: wine_run_test.sh WINE_RUN
set -euo pipefail
run=$1
# shellcheck source=tests/support/script_checks.sh
source "$(dirname "$0")/../support/script_checks.sh"

# check NAME EXPECTED_STATUS EXPECTED_TEXT FAILING_BOOTS: a stand-in wine
# whose first FAILING_BOOTS "wineboot --init" calls fail as wine's does;
# "wine-run --start" must end with the status and print (or log) the text.
check() {
  local name=$1 expected=$2 text=$3 failing=$4
  local bin=$work/$name/bin
  mkdir -p "$bin"
  cat >"$bin/wine64" <<SCRIPT
#!/usr/bin/env bash
if [ "\$*" = "wineboot --init" ]; then
  boots=\$(( \$(cat "$bin/boots" 2>/dev/null || echo 0) + 1 ))
  echo "\$boots" >"$bin/boots"
  if [ "\$boots" -le $failing ]; then
    echo '002c:err:module:LdrInitializeThunk "ws2_32.dll" failed to initialize, aborting'
    exit 1
  fi
fi
exit 0
SCRIPT
  printf '#!/usr/bin/env bash\nexit 0\n' >"$bin/wineserver"
  chmod +x "$bin/wine64" "$bin/wineserver"
  local status=0 output
  output=$("$run" --start "$bin/wine64" "$work/$name/prefix" 2>&1) || status=$?
  output+=$(cat "$work/$name/prefix.log")
  expect "$name" "$expected" "$text" "$status" "$output"
}

check boots_at_once 0 "" 0
check boots_the_second_time 0 "wineboot --init failed (attempt 1 of 2)" 1
check never_boots 1 "wineboot --init failed twice; wine's output" 2
finish
