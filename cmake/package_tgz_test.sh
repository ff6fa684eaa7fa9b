#!/usr/bin/env bash
# Unpacks the tarball and checks it as a user gets it: what it holds, that
# the program is fully static, that the read-me's commands run as written,
# and the program inside it through the program test.
#
# Usage: package_tgz_test.sh PACKAGE_FOLDER PROGRAM_TEST [EMULATOR...]
set -euo pipefail
# shellcheck source=cmake/package_test_steps.sh
source "$(dirname "$0")/package_test_steps.sh"

package=$(the_package "$1" tar.gz)
tar -xzf "$package" -C "$work"
top=$(basename "$package" .tar.gz)
expect_files "$top/xorcalc" "$top/doc/xorcalc.1" "$top/doc/xorcalc.zh_CN.1" \
  "$top/README.txt" "$top/LICENSE"
# For every Linux: nothing for the system to load with it.
headers=$(readelf -l "$work/$top/xorcalc") ||
  fail "readelf cannot read the program's headers"
grep -q "^Program Headers:" <<<"$headers" ||
  fail "readelf lists no program headers"
! grep -q "program interpreter" <<<"$headers" ||
  fail "the program needs a program interpreter"
echo "passed: the program is fully static"
# The read-me's commands, as a user types them in the download's folder,
# each once: its lines indented by four spaces.
commands=$(sed -n 's/^    //p' "$work/$top/README.txt" | awk '!seen[$0]++')
for command in "tar -xzf $top.tar.gz" "cd $top" "./xorcalc" \
  "LC_ALL=C.UTF-8 ./xorcalc" "./xorcalc --help" "man ./doc/xorcalc.1" \
  "LC_ALL=C.UTF-8 man ./doc/xorcalc.zh_CN.1"; do
  grep -qxF -- "$command" <<<"$commands" ||
    fail "README.txt does not say $command"
done
echo "passed: README.txt says how to unpack, run and read it"
# And run as written, with no xorcalc on PATH, where the program runs
# without an emulator, at a UTF-8 locale: the manuals, the dialogue in its
# characters, and the usage in English, its language.
if ((${#emulator[@]} == 0)); then
  mkdir "$work/download"
  cp "$package" "$work/download/$top.tar.gz"
  # Unpacked first, as the read-me says for someone who starts from the
  # download, then the rest in the order it gives them.
  unpack=("tar -xzf $top.tar.gz" "cd $top")
  script=$(printf '%s\n' "${unpack[@]}"
    grep -vxF -e "${unpack[0]}" -e "${unpack[1]}" <<<"$commands")
  shown=$(cd "$work/download" &&
    PATH=/usr/bin:/bin LC_ALL=C.UTF-8 bash -e -c "$script" </dev/null 2>&1) ||
    fail "README.txt's commands fail: $shown"
  for text in "XORCALC(1)" "异或计算器" "Usage: xorcalc"; do
    grep -qF -- "$text" <<<"$shown" ||
      fail "README.txt's commands do not show $text"
  done
  echo "passed: README.txt's commands run as written"
fi
# The emulator alone, without the cross-compiler's libraries.
bash "$program_test" lf "${emulator[@]:0:1}" "$work/$top/xorcalc"
