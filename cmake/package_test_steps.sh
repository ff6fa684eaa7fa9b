# What the package tests (package_<format>_test.sh) share: sourced, after
# `set -euo pipefail`, with the package folder as $1. Unpacking is theirs;
# `package` names the one package the folder must hold.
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

# The folder's one package whose name ends in `extension`.
the_package() {
  local packages=("$1"/*."$2")
  [[ ${#packages[@]} == 1 && -e ${packages[0]} ]] ||
    fail "not exactly one .$2 in $1"
  package=${packages[0]}
}
