#!/usr/bin/env bash
# Drives the built program through pipes, as another program would, and
# checks its exact bytes with the platform's text-mode line ends: the
# typical use, input that ends early, and the wait at the exit prompt.
#
# Usage: program_test.sh lf|crlf COMMAND...
# (crlf for Windows, whose line ends are CR LF on the way out and in)
set -euo pipefail
line_end=$1
shift
program=("$@")

# shellcheck source=test_support/shell_test.sh
source "$(dirname "$0")/../test_support/shell_test.sh"
# shellcheck source=tests/test_texts.sh
source "$(dirname "$0")/test_texts.sh"

# Writes text given in printf's %b escapes as bytes, each \n as the
# platform's line end.
bytes() {
  local text=$1 lf='\n' crlf='\r\n'
  [[ $line_end == crlf ]] && text=${text//"$lf"/"$crlf"}
  printf '%b' "$text"
}

transcript() {  # name, typed input, expected output, arguments...
  bytes "$2" > "$work/in"
  bytes "$3" > "$work/expected"
  local status=0
  "${program[@]}" "${@:4}" < "$work/in" > "$work/out" || status=$?
  check "$1" "$work/expected" "$work/out"
  if ((status != 0)); then
    failed "$1 ended with status $status"
  fi
}

# The typical use, up to the key that ends it.
typical_use_typed='12 34 00\n1\n'
typical_use_shown="${banner}${prompt}k=12\nk=26\n${result}26\n${menu}${farewell}${goodbye}"

transcript "typical use" "${typical_use_typed}\n" "$typical_use_shown"
transcript "start again, then quit without farewell" '12 00 2\n0x1A 0\n3\n\n' \
  "${banner}${prompt}k=12\n${result}12\n${menu}${prompt}k=1a\n${result}1a\n${menu}${goodbye}"
transcript "input that ends among the entries" '12 34' \
  "${banner}${prompt}k=12\nk=26\n${result}26\n${menu}${goodbye}"

# The options people try first; any other argument is ignored.
transcript "an argument that is no option" "${typical_use_typed}\n" \
  "$typical_use_shown" foo --help
"${program[@]}" --version < /dev/null > "$work/version"
if grep -qE $'^xorcalc [0-9]+\\.[0-9]+\r?$' "$work/version" &&
  (($(wc -l < "$work/version") == 1)); then
  echo "passed: --version"
else
  failed "--version wrote $(od -An -c "$work/version")"
fi
# -V and -v as --version.
for option in -V -v; do
  "${program[@]}" "$option" < /dev/null > "$work/out"
  check "$option as --version" "$work/version" "$work/out"
done
# The usage in the reader's language: English at the C locale; in Chinese,
# UTF-8, at a Chinese UTF-8 locale, judged by its name where it is not
# installed (POSIX; Windows goes by its display language).
LC_ALL=C "${program[@]}" --help < /dev/null > "$work/help"
LC_ALL=C "${program[@]}" -h < /dev/null > "$work/out"
check "-h as --help" "$work/help" "$work/out"
bytes "$usage" > "$work/expected"
check "--help, the usage" "$work/expected" "$work/help"
if [[ $line_end == lf ]]; then
  LC_ALL=zh_CN.UTF-8 "${program[@]}" --help < /dev/null > "$work/help"
  bytes "$chinese_usage" | iconv -f GBK -t UTF-8 > "$work/expected"
  check "--help in a Chinese locale" "$work/expected" "$work/help"
fi

# The exit prompt waits for a key typed after it was shown. The key is typed
# once the file "go" appears (a plain pipe: Git's bash on Windows cannot hand
# a named pipe to a Windows program, and macOS's bash 3 has no coproc). A
# program that ended without waiting leaves the key no reader, and the
# pipeline fails.
{
  bytes "$typical_use_typed"
  until [[ -e $work/go ]]; do sleep 0.05; done
  bytes '\n'
} | "${program[@]}" > "$work/out" &
pid=$!
bytes "$typical_use_shown" > "$work/expected"
for _ in $(seq 200); do
  cmp -s "$work/expected" "$work/out" && break
  sleep 0.05
done
check "everything shown before the wait at the exit prompt" "$work/expected" "$work/out"
touch "$work/go"
if wait "$pid"; then
  echo "passed: waited for the key, then ended with status 0"
else
  failed "ended with status $? (141: before the key was typed)"
fi
check "nothing written after the key" "$work/expected" "$work/out"

finish
