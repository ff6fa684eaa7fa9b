#!/usr/bin/env bash
# Fails when the English and the Chinese documentation have drifted apart:
# a line of a code block in README.md (a command, or the sample session)
# that README.zh-CN.md lacks, or man pages with different numbers of
# sections.
#
# Usage: in_step_test.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"

failures=0
# The lines of a Markdown file's indented code blocks, without the indent.
code_lines() { grep -E '^    +[^ ]' "$1" | sed -E 's/^ +//'; }
while IFS= read -r line; do
  if ! code_lines README.zh-CN.md | grep -qxF -- "$line"; then
    echo "FAILED: README.zh-CN.md lacks: $line"
    failures=$((failures + 1))
  fi
done < <(code_lines README.md)
echo "checked: $(code_lines README.md | wc -l) code lines of README.md"

english=$(grep -c '^\.SH' doc/xorcalc.1.in)
chinese=$(grep -c '^\.SH' doc/xorcalc.zh_CN.1.in)
if [[ $english != "$chinese" ]]; then
  echo "FAILED: the English man page has $english sections, the Chinese $chinese"
  failures=$((failures + 1))
fi
echo "checked: $english sections in each man page"

exit $((failures > 0))
