#!/usr/bin/env bash
# Unpacks the package that cpack made and checks it as a user gets it: what
# it holds, and the program inside it through the program test.
#
# Usage: package_test.sh deb|zip|tgz PACKAGE_FOLDER PROGRAM_TEST [EMULATOR...]
set -euo pipefail
kind=$1
folder=$2
program_test=$3
shift 3
emulator=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
expect_files() {
  for file in "$@"; do
    [[ -e $work/$file ]] || fail "the package lacks $file"
  done
  echo "passed: the package holds $*"
}

extension=$kind
[[ $kind != tgz ]] || extension=tar.gz
packages=("$folder"/*."$extension")
[[ ${#packages[@]} == 1 && -e ${packages[0]} ]] ||
  fail "not exactly one .$extension in $folder"
package=${packages[0]}

case $kind in
  deb)
    dpkg-deb -x "$package" "$work"
    expect_files usr/bin/xorcalc usr/share/man/man1/xorcalc.1.gz \
      usr/share/man/zh_CN/man1/xorcalc.1.gz usr/share/xorcalc/gbk.screenrc usr/share/doc/xorcalc/copyright \
      usr/share/doc/xorcalc/changelog.gz
    for page in man1 zh_CN/man1; do
      zcat "$work/usr/share/man/$page/xorcalc.1.gz" |
        grep -q /usr/share/xorcalc/gbk.screenrc ||
        fail "the $page page does not name /usr/share/xorcalc/gbk.screenrc"
    done
    command -v lintian >/dev/null || fail "lintian is not installed"
    # lintian prints one line per finding on standard output, down to its
    # informational and pedantic tags; a clean package gets none. Its notes
    # on how it runs go to standard error.
    findings=$(lintian -I --pedantic "$package") || fail "lintian: $findings"
    [[ -z $findings ]] || fail "lintian: $findings"
    echo "passed: lintian -I --pedantic finds nothing"
    # Debian's hardening, but for two checks: no C start-up file of this
    # release carries the control-flow markers, and the one fortifiable
    # call cannot be checked (see the package's lintian overrides).
    command -v hardening-check >/dev/null || fail "hardening-check is not installed"
    hardening-check --nocfprotection --nofortify "$work/usr/bin/xorcalc" ||
      fail "the program lacks some of Debian's hardening"
    bash "$program_test" lf "${emulator[@]}" "$work/usr/bin/xorcalc"
    ;;
  tgz)
    tar -xzf "$package" -C "$work"
    top=$(basename "$package" .tar.gz)
    expect_files "$top/xorcalc" "$top/doc/xorcalc.1" "$top/doc/xorcalc.zh_CN.1" \
      "$top/doc/gbk.screenrc" "$top/README.md" "$top/README.zh-CN.md" "$top/LICENSE"
    # For every Linux: nothing for the system to load with it.
    ! readelf -l "$work/$top/xorcalc" | grep -q "program interpreter" ||
      fail "the program needs a program interpreter"
    echo "passed: the program is fully static"
    # The emulator alone, without the cross-compiler's libraries.
    bash "$program_test" lf "${emulator[@]:0:1}" "$work/$top/xorcalc"
    ;;
  zip)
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
    for dll in $("$objdump" -p "$work/$top/xorcalc.exe" |
      sed -n 's/^.*DLL Name: //p'); do
      case ${dll,,} in
        kernel32.dll | msvcrt.dll | user32.dll | api-ms-win-*) ;;
        *) fail "xorcalc.exe needs $dll" ;;
      esac
    done
    echo "passed: xorcalc.exe needs only Windows' own DLLs"
    bash "$program_test" crlf "${emulator[@]}" "$work/$top/xorcalc.exe"
    ;;
  *) fail "unknown package kind $kind" ;;
esac
