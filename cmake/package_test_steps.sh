# shellcheck shell=bash
# What the package tests (package_<format>_test.sh) share, sourced after
# `set -euo pipefail`: a work folder that goes when they end, and the steps
# below. Unpacking is theirs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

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
