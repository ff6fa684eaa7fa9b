#!/usr/bin/env bash
# The verdicts of gtest_verdict.sh on a GoogleTest program whose cases pass,
# skip themselves or fail, run as the cross build's tests run.
#
# Usage: gtest_verdict_test.sh PROBE_COMMAND...
set -euo pipefail
probe=("$@")

# shellcheck source=test_support/shell_test.sh
source "$(dirname "$0")/../test_support/shell_test.sh"

verdict() {  # expected status, cases
  local status=0
  bash "$(dirname "$0")/gtest_verdict.sh" "${probe[@]}" \
    "--gtest_filter=$2" > "$work/out" || status=$?
  [[ $status == "$1" ]] ||
    failed "cases $2: status $status, not $1; the probe said: $(cat "$work/out")"
}

verdict 0 Probe.Passes
verdict 77 Probe.Passes:Probe.Skips
verdict 1 Probe.Skips:Probe.Fails
verdict 1 Probe.Fails
finish
