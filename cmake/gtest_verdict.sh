#!/usr/bin/env bash
# Runs a whole GoogleTest program as one test, as a cross build's tests run
# under their emulator, and gives ctest its verdict by the program's status
# first: failed where any case failed, whatever else it printed; skipped
# (77, the tests' SKIP_RETURN_CODE) where every case passed but some case
# skipped itself; passed otherwise.
#
# Usage: gtest_verdict.sh COMMAND...
set -uo pipefail
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
((status == 0)) || exit 1
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
  exit 77
fi
exit 0
