#!/usr/bin/env bash
# Renders both man pages as people open them and fails on anything but a
# clean page: with man-db (and groff) from the unpacked tarball's doc/
# folder, as its read-me says, and installed under zh_CN/ and man1/, each
# without a warning, within 80 columns and with no word hyphenated; and with
# mandoc, which macOS and the BSDs use, without a message of any level.
#
# Usage: man_pages_test.sh SOURCE_FOLDER VERSION
set -euo pipefail
source_folder=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

for language in en zh_CN; do
  source=$source_folder/doc/xorcalc.1.in
  [[ $language == en ]] || source=$source_folder/doc/xorcalc.$language.1.in
  tarball_name=xorcalc.1
  [[ $language == en ]] || tarball_name=xorcalc.$language.1
  installed=$work/share/man/$language/man1/xorcalc.1
  [[ $language == en ]] && installed=$work/share/man/man1/xorcalc.1
  mkdir -p "$work/doc" "$(dirname "$installed")"
  sed "s/@PROJECT_VERSION@/$version/g" "$source" > "$work/doc/$tarball_name"
  cp "$work/doc/$tarball_name" "$installed"

  for page in "$work/doc/$tarball_name" "$installed"; do
    name=${page#"$work/"}
    man -l "$page" > "$work/shown" 2> "$work/warnings" || fail "man -l $name failed"
    [[ -s $work/shown ]] || fail "man -l $name showed nothing"
    [[ ! -s $work/warnings ]] || fail "man -l $name warns: $(head -3 "$work/warnings")"
    width=$(wc -L < "$work/shown")
    ((width <= 80)) || fail "man -l $name is $width columns wide"
    [[ $language == en ]] || ! grep -n '‐$' "$work/shown" ||
      fail "man -l $name hyphenates a word"
    echo "checked: man -l $name"
  done

  mandoc -T lint "$work/doc/$tarball_name" > "$work/lint" 2>&1 || true
  [[ ! -s $work/lint ]] || fail "mandoc reports: $(cat "$work/lint")"
  echo "checked: mandoc -T lint doc/$tarball_name"
done

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "passed: both man pages render cleanly"
