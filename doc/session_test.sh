#!/usr/bin/env bash
# Holds the sample session of the READMEs and the man pages against what the
# program writes for that input, as the README makes it: the typed input as
# the terminal echoes it, the texts in UTF-8, as a UTF-8 terminal shows them.
#
# Usage: session_test.sh SOURCE_FOLDER COMMAND...
set -euo pipefail
# shellcheck source=test_support/shell_test.sh
source "$(dirname "$0")/../test_support/shell_test.sh"
cd "$1"
shift

# The input, made by the very printf that the README pipes into the program.
make_entries=$(sed -n -E "s/^ +(printf '[^']*') \| .*xorcalc .*/\1/p" README.md)
[[ -n $make_entries ]] || fail "README.md pipes no printf into xorcalc"
eval "$make_entries" > "$work/entries.txt"
"$@" < "$work/entries.txt" | tr -d '\r' | iconv -f GBK -t UTF-8 |
  perl -0pe 's/^input：/input：12 34 00\n/m; s/^选择：(?=谢谢)/选择：1\n/m' \
    > "$work/expected"
echo >> "$work/expected"

check() {  # where, the session it shows
  if cmp -s "$work/expected" <(printf '%s\n' "$2"); then
    echo "passed: the session in $1 is what the program writes"
  else
    failed "the session in $1 differs from what the program writes:"
    diff "$work/expected" <(printf '%s\n' "$2") || true
  fi
}
# The first code block after the heading, without its indent, and without
# the empty lines that end it.
markdown_session() {
  awk -v heading="$2" '$0 == heading { on = 1; next }
    on && /^    / { shown = 1 } on && shown && /^[^ ]/ { exit }
    shown && /^$/ { empty++; next }
    shown { for (; empty > 0; empty--) print ""; sub(/^    /, ""); print }' "$1"
}
# The first example after the section's heading.
man_session() {
  awk -v heading=".SH $2" '$0 == heading { on = 1; next }
    on && /^\.EE$/ { exit } on && shown { print } on && /^\.EX$/ { shown = 1 }' "$1"
}
check README.md "$(markdown_session README.md '## A session')"
check README.zh-CN.md "$(markdown_session README.zh-CN.md '## 示例')"
check doc/xorcalc.1.in "$(man_session doc/xorcalc.1.in EXAMPLE)"
check doc/xorcalc.zh_CN.1.in "$(man_session doc/xorcalc.zh_CN.1.in 示例)"
finish
