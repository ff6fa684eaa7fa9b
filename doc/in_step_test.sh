#!/usr/bin/env bash
# Fails when the English and the Chinese documentation have drifted apart:
# a line of a code block in README.md (a command, or the sample session)
# that README.zh-CN.md lacks; or man pages whose examples and commands, or
# whose options, differ, or that have different numbers of sections. Fails
# too when a README does not link the maintainers' guide, CONTRIBUTING.md,
# or the guide does not give every workflow preset.
#
# Usage: in_step_test.sh SOURCE_FOLDER CMAKE...
set -euo pipefail
# shellcheck source=test_support/shell_test.sh
source "$(dirname "$0")/../test_support/shell_test.sh"
cd "$1"
cmake=("${@:2}")

compare() {  # what, the English lines, the Chinese lines
  if [[ $2 == "$3" ]]; then
    echo "passed: $1 are the same in both"
  else
    failed "$1 differ:"
    diff <(echo "$2") <(echo "$3") || true
  fi
}

# The lines of a Markdown file's indented code blocks, without the indent.
code_lines() { grep -E '^    +[^ ]' "$1" | sed -E 's/^ +//'; }
english_code=$(code_lines README.md) ||
  { echo "FAILED: README.md has no code lines"; exit 1; }
while IFS= read -r line; do
  if ! code_lines README.zh-CN.md | grep -qxF -- "$line"; then
    failed "README.zh-CN.md lacks: $line"
  fi
done <<<"$english_code"
echo "checked: $(wc -l <<<"$english_code") code lines of README.md"

# Both READMEs send maintainers to the guide, which gives every workflow.
for readme in README.md README.zh-CN.md; do
  grep -qF '(CONTRIBUTING.md)' "$readme" ||
    failed "$readme does not link CONTRIBUTING.md"
done
# Windows' cmake ends each line it writes with CR LF.
if ! workflows=$("${cmake[@]}" -P cmake/workflow_presets.cmake | tr -d '\r') ||
  [[ -z $workflows ]]; then
  echo "FAILED: no workflow preset read from CMakePresets.json"
  exit 1
fi
while IFS= read -r preset; do
  grep -qE "(--preset |\`)$preset\`" CONTRIBUTING.md ||
    failed "CONTRIBUTING.md does not give the workflow $preset"
done <<<"$workflows"
echo "checked: the READMEs link the guide, which gives every workflow:" \
  "${workflows//$'\n'/ }"

english=doc/xorcalc.1.in
chinese=doc/xorcalc.zh_CN.1.in
# Every line of the examples (between .EX and .EE), and of the synopsis,
# the second section.
examples() {
  sed -n -e '/^\.EX$/,/^\.EE$/p' "$1"
  awk '/^\.SH/ { n++; next } n == 2' "$1"
}
compare "the man pages' examples and synopses" "$(examples "$english")" \
  "$(examples "$chinese")"
# What they set in bold that is not a word of the text: commands, typed
# input, options, statuses.
bold() {
  perl -ne 'print "$1\n" while /\\fB(.*?)\\fR/g;
    print "$2$3\n" if /^\.BR? ("([^"]*)"|(\S*))/' "$1" |
    LC_ALL=C grep -v -E '^[A-Z][a-z]|[^ -~]' | LC_ALL=C sort -u
}
compare "the man pages' commands and typed input" "$(bold "$english")" \
  "$(bold "$chinese")"
# Each option, as the line that names it after .TP.
options() { grep -A1 '^\.TP' "$1" | grep -E '^\.BR? \\-'; }
compare "the man pages' options" "$(options "$english")" "$(options "$chinese")"
compare "the man pages' numbers of sections" "$(grep -c '^\.SH' "$english")" \
  "$(grep -c '^\.SH' "$chinese")"

finish
