#!/usr/bin/env bash
# Starts or stops the Wine server that the Windows build's tests run under,
# that of the prefix in WINEPREFIX, or runs a program under it.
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
  run)
    # As the emulator of every Windows program that the build and the tests
    # run: Wine's server, and the processes it starts with the prefix,
    # outlive the program, so they start here apart from its output, which
    # the caller may read to its end (gtest_discover_tests' list of cases).
    shift
    wine cmd /c exit </dev/null >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    exec wine "$@"
    ;;
  *)
    echo "usage: $0 start|stop|run PROGRAM [ARGUMENT...]" >&2
    exit 2
    ;;
esac
exit 0
