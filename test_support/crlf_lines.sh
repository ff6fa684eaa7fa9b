#!/usr/bin/env bash
# Runs a command with each line it writes ending in CR LF, as a Windows
# program writes them to a text-mode stream.
#
# Usage: crlf_lines.sh COMMAND...
set -euo pipefail
"$@" | sed 's/$/\r/'
