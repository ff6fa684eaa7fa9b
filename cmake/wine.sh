#!/usr/bin/env bash
# Starts or stops the Wine server that the Windows build's tests run under,
# that of the prefix in WINEPREFIX.
# Its first start creates the Wine prefix, which takes seconds; a persistent
# server then lets every later start take milliseconds.
set -u
# Only the prefix that the build's tests made, never the user's own.
: "${WINEPREFIX:?must name the Wine prefix of the build}"
case "${1:-}" in
  start)
    # What stays running must not hold the test's output open, or the test
    # runner waits for it.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    wineserver -k 2>/dev/null
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
exit 0
