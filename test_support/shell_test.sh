# shellcheck shell=bash
# What the shell tests share, sourced after `set -euo pipefail`: a work
# folder that goes when they end, and their verdicts. fail ends the test;
# failed counts a failure and lets it go on; finish ends it with the status
# that the failures give.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  exit 1
}

failed() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

finish() {
  exit $((failures > 0))
}
