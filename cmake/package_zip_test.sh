#!/usr/bin/env bash
# Unpacks the Windows .zip and checks it as a user gets it: what it holds,
# its texts as Notepad shows them, the program's properties and manifest,
# that it needs no DLL but Windows' own, and the program inside it through
# the program test under the emulator.
#
# Usage: package_zip_test.sh PACKAGE_FOLDER PROGRAM_TEST [EMULATOR...]
set -euo pipefail
# shellcheck source=cmake/package_test_steps.sh
source "$(dirname "$0")/package_test_steps.sh"

package=$(the_package "$1" zip)
(cd "$work" && cmake -E tar xf "$package")
top=$(basename "$package" .zip)
expect_files "$top/xorcalc.exe" "$top/README.txt" "$top/LICENSE"
for text in README.txt LICENSE; do
  cmp -s <(tr -d '\r' < "$work/$top/$text" | sed 's/$/\r/') \
    "$work/$top/$text" || fail "$text has other line ends than CR LF"
done
echo "passed: the texts end each line with CR LF, once"
[[ $(head -c 3 "$work/$top/README.txt" | od -An -tx1) == " ef bb bf" ]] ||
  fail "README.txt, which is Chinese too, lacks a UTF-8 byte order mark"
[[ $(head -c 3 "$work/$top/LICENSE" | od -An -tx1) != " ef bb bf" ]] ||
  fail "LICENSE, which is ASCII, has a byte order mark"
echo "passed: a byte order mark on the text that is not ASCII alone"
# What Windows shows in the program's properties, and its manifest.
exe=$work/$top/xorcalc.exe
version=${top#xorcalc-}
version=${version%-win64}
for title in "xorcalc $version：" "xorcalc $version: "; do
  grep -qF "$title" "$work/$top/README.txt" ||
    fail "README.txt does not begin a language with $title"
done
grep -qF 'type .\xorcalc' "$work/$top/README.txt" ||
  fail "README.txt does not say how PowerShell runs it"
echo "passed: README.txt names the version and how PowerShell runs it"
copyright=$(grep -m 1 '^Copyright' "$work/$top/LICENSE" | tr -d '\r')
for field in "ProductName xorcalc" "FileVersion $version" \
  "ProductVersion $version" "LegalCopyright $copyright"; do
  strings -el -n 3 "$exe" | tr '\n' ' ' | grep -qF "$field" ||
    fail "the version resource lacks $field"
done
grep -aq 'level="asInvoker"' "$exe" || fail "the manifest does not run it asInvoker"
grep -aq '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' "$exe" ||
  fail "the manifest does not name Windows 10 and 11"
! grep -aq activeCodePage "$exe" || fail "the manifest sets a code page"
echo "passed: the version resource and the manifest"
# Downloaded alone, the program finds no DLL but Windows' own.
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
headers=$("$objdump" -p "$exe") || fail "$objdump cannot read xorcalc.exe"
dlls=$(sed -n 's/^.*DLL Name: //p' <<<"$headers")
# Every Windows program imports from kernel32.dll at least.
grep -qix kernel32.dll <<<"$dlls" ||
  fail "$objdump lists no import of kernel32.dll"
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | user32.dll | api-ms-win-*) ;;
    *) fail "xorcalc.exe needs $dll" ;;
  esac
done
echo "passed: xorcalc.exe needs only Windows' own DLLs"
bash "$program_test" crlf "${emulator[@]}" "$exe"
