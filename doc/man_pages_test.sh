#!/usr/bin/env bash
# Renders both man pages as people open them and fails on anything but a
# clean page: with man-db (and groff) from the unpacked tarball's doc/
# folder, as its read-me says, and installed under zh_CN/ and man1/, each
# without a warning, within 80 columns and with no word hyphenated; and with
# mandoc, which macOS and the BSDs use, without a message of any level. The
# English page also at the C locale, the Chinese page at every width that
# people use, as below.
#
# Usage: man_pages_test.sh SOURCE_FOLDER VERSION
set -euo pipefail
# shellcheck source=test_support/shell_test.sh
source "$(dirname "$0")/../test_support/shell_test.sh"
source_folder=$1
version=$2
export LC_ALL=C.UTF-8 MANWIDTH=80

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
    man -l "$page" > "$work/shown" 2> "$work/warnings" || failed "man -l $name failed"
    [[ -s $work/shown ]] || failed "man -l $name showed nothing"
    [[ ! -s $work/warnings ]] || failed "man -l $name warns: $(head -3 "$work/warnings")"
    width=$(wc -L < "$work/shown")
    ((width <= 80)) || failed "man -l $name is $width columns wide"
    [[ $language == en ]] || ! grep -n '‐$' "$work/shown" ||
      failed "man -l $name hyphenates a word"
    echo "checked: man -l $name"
  done
  # The English page at the C locale too, where groff shows ASCII alone: no
  # warning, and every Chinese text in its English gloss.
  if [[ $language == en ]]; then
    LC_ALL=C man -l "$installed" > "$work/shown" 2> "$work/warnings" ||
      failed "man -l at the C locale failed"
    [[ ! -s $work/warnings ]] ||
      failed "man -l at the C locale warns: $(head -3 "$work/warnings")"
    ! LC_ALL=C grep -n '[^ -~]' "$work/shown" ||
      failed "man -l at the C locale shows more than ASCII"
    grep -qF '[thank you for using it]' "$work/shown" ||
      failed "man -l at the C locale lacks the example's English"
    echo "checked: man -l at the C locale"
  fi

  # mandoc counts a Chinese character in a line as its escape, \[u4E00],
  # and so finds Chinese lines with a space longer than 80 bytes.
  mandoc -T lint "$work/doc/$tarball_name" 2>&1 |
    grep -v 'STYLE: input text line longer than 80 bytes: .*\\\[u[4-9]' \
      > "$work/lint" || true
  [[ ! -s $work/lint ]] || failed "mandoc reports: $(cat "$work/lint")"
  echo "checked: mandoc -T lint doc/$tarball_name"
done

# The Chinese page's lines as each renderer breaks them: man-db's at every
# even width from 58 to 120 columns, mandoc's at 60 and 80. Each line within
# its width, with no word hyphenated, no line that ends in an opening mark,
# starts with a closing one or ends in Ctrl- parted from its key, and, in
# man-db's, no space after a full-width mark. mandoc breaks lines at spaces
# alone, which the page's line ends are there.
# man-db sets the page up otherwise where it lies: the installed page, and
# the tarball's, as its read-me opens it.
renderers=()
for ((columns = 58; columns <= 120; columns += 2)); do
  renderers+=("man $columns share/man/zh_CN/man1/xorcalc.1"
    "man $columns doc/xorcalc.zh_CN.1")
done
renderers+=("mandoc 60 doc/xorcalc.zh_CN.1" "mandoc 80 doc/xorcalc.zh_CN.1")
for renderer in "${renderers[@]}"; do
  read -r program columns page <<<"$renderer"
  page=$work/$page
  if [[ $program == man ]]; then
    MANWIDTH=$columns man -l "$page" > "$work/shown" 2>/dev/null
  else
    mandoc -T utf8 -O width="$columns" "$page" | sed 's/.\x08//g' > "$work/shown"
  fi
  [[ -s $work/shown ]] || failed "$renderer shows nothing"
  width=$(wc -L < "$work/shown")
  ((width <= columns)) || failed "$renderer: a line $width columns wide"
  ! grep -n '‐$' "$work/shown" || failed "$renderer hyphenates a word"
  ! grep -nE '[（“《「]$|^ *[）”》」，。、；：！？]' "$work/shown" ||
    failed "$renderer: a mark where no line may break"
  ! grep -n 'Ctrl-$' "$work/shown" || failed "$renderer parts Ctrl- from its key"
  [[ $program == mandoc ]] ||
    ! grep -nE '[，。、；：！？（）“”《》「」] +[^ ]' "$work/shown" ||
    failed "$renderer: a space after a full-width mark"
done
echo "checked: the Chinese page's lines, ${#renderers[@]} ways"
# Under mandoc each line end of the source is a space, which may follow a
# full-width mark but never stand between two Chinese characters: seen on
# lines too long to break, where no break hides one.
mandoc -T utf8 -O width=1000 "$work/doc/xorcalc.zh_CN.1" | sed 's/.\x08//g' |
  perl -CSD -ne 'print "  $_" if /[\x{4E00}-\x{9FFF}] +[\x{4E00}-\x{9FFF}]/' > "$work/spaced"
[[ ! -s $work/spaced ]] ||
  failed "mandoc: a space between two Chinese characters in: $(cat "$work/spaced")"
echo "checked: no space between two Chinese characters under mandoc"

((failures > 0)) || echo "passed: both man pages render cleanly"
finish
