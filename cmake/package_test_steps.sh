# shellcheck shell=bash disable=SC2034  # for the tests that source this
# What the package tests (package_<format>_test.sh) share, sourced after
# `set -euo pipefail` with their arguments (PACKAGE_FOLDER PROGRAM_TEST
# [EMULATOR...]): the shell tests' work folder and verdicts, and the steps
# below. Unpacking is theirs.
# shellcheck source=test_support/shell_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../test_support/shell_test.sh"
program_test=$2
emulator=("${@:3}")

# Passes when the unpacked package holds each of the files named.
expect_files() {
  for file in "$@"; do
    [[ -e $work/$file ]] || fail "the package lacks $file"
  done
  echo "passed: the package holds $*"
}

# Prints the folder's one package whose name ends in `extension`.
the_package() {  # folder, extension
  local packages=("$1"/*."$2")
  [[ ${#packages[@]} == 1 && -e ${packages[0]} ]] ||
    fail "not exactly one .$2 in $1"
  echo "${packages[0]}"
}
