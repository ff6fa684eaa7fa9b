#!/usr/bin/env bash
# Unpacks the Debian package and checks it as a user gets it: what it holds,
# lintian and Debian's hardening, and the program inside it through the
# program test.
#
# Usage: package_deb_test.sh PACKAGE_FOLDER PROGRAM_TEST [EMULATOR...]
set -euo pipefail
# shellcheck source=cmake/package_test_steps.sh
source "$(dirname "$0")/package_test_steps.sh"

package=$(the_package "$1" deb)
dpkg-deb -x "$package" "$work"
expect_files usr/bin/xorcalc usr/share/man/man1/xorcalc.1.gz \
  usr/share/man/zh_CN/man1/xorcalc.1.gz usr/share/doc/xorcalc/copyright \
  usr/share/doc/xorcalc/changelog.gz
command -v lintian >/dev/null || fail "lintian is not installed"
# lintian prints one line per finding on standard output, down to its
# informational and pedantic tags; a clean package gets none. Its notes on
# how it runs go to standard error.
findings=$(lintian -I --pedantic "$package") || fail "lintian: $findings"
[[ -z $findings ]] || fail "lintian: $findings"
echo "passed: lintian -I --pedantic finds nothing"
# Debian's hardening, but for the control-flow markers, which no C start-up
# file of this release carries.
command -v hardening-check >/dev/null || fail "hardening-check is not installed"
hardening-check --nocfprotection "$work/usr/bin/xorcalc" ||
  fail "the program lacks some of Debian's hardening"
bash "$program_test" lf "${emulator[@]}" "$work/usr/bin/xorcalc"
