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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The dialogue's texts, written here in UTF-8 and converted independently of
# the program, with \n standing for a line end.
to_platform() {
  if [[ $line_end == crlf ]]; then sed -z 's/\n/\r\n/g'; else cat; fi
}
expected() { printf "$1" | iconv -f UTF-8 -t GBK | to_platform; }
typed() { printf "$1" | to_platform; }

banner='作者：vemo\n\n'
prompt='异或计算器:\n初步设计20位异或，k为异或结果，按00结束异或:\ninput：'
menu='选择：1.退出，2.重新开始\n选择：'
farewell='谢谢使用\n'
goodbye='请按任何键退出：'

failures=0
check() {  # name, expected file, actual file
  if cmp -s "$2" "$3"; then
    echo "passed: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $(od -An -c "$2" | tr -s ' ' | head -c 600)"
    echo "  got:      $(od -An -c "$3" | tr -s ' ' | head -c 600)"
    failures=$((failures + 1))
  fi
}

transcript() {  # name, typed input, expected output
  typed "$2" > "$work/in"
  expected "$3" > "$work/expected"
  "${program[@]}" < "$work/in" > "$work/out" || true
  check "$1" "$work/expected" "$work/out"
}

transcript "typical use" '12 34 00\n1\n\n' \
  "${banner}${prompt}k=12\nk=26\n异或结果k=26\n${menu}${farewell}${goodbye}"
transcript "start again, then quit without farewell" '12 00 2\n0x1A 0\n3\n\n' \
  "${banner}${prompt}k=12\n异或结果k=12\n${menu}${prompt}k=1a\n异或结果k=1a\n${menu}${goodbye}"
transcript "input that ends among the entries" '12 34' \
  "${banner}${prompt}k=12\nk=26\n异或结果k=26\n${menu}${goodbye}"

# The exit prompt waits for a key typed after it was shown. The key is typed
# once the file "go" appears (a plain pipe: Git's bash on Windows cannot hand
# a named pipe to a Windows program, and macOS's bash 3 has no coproc).
{
  typed '12 34 00\n1\n'
  for _ in $(seq 200); do
    [[ -e $work/go ]] && break
    sleep 0.1
  done
  typed '\n'
} | "${program[@]}" > "$work/out" &
pid=$!
expected "${banner}${prompt}k=12\nk=26\n异或结果k=26\n${menu}${farewell}${goodbye}" > "$work/expected"
for _ in $(seq 100); do
  cmp -s "$work/expected" "$work/out" && break
  sleep 0.1
done
check "everything shown before the wait at the exit prompt" "$work/expected" "$work/out"
sleep 0.5
if kill -0 "$pid" 2>/dev/null; then
  echo "passed: still waiting at the exit prompt"
else
  echo "FAILED: ended without waiting at the exit prompt"
  failures=$((failures + 1))
fi
touch "$work/go"
if wait "$pid"; then
  echo "passed: ended with status 0 after the key"
else
  echo "FAILED: ended with status $?"
  failures=$((failures + 1))
fi

exit $((failures > 0))
