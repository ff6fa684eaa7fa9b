# shellcheck shell=bash disable=SC2034  # for the tests that source this
# The dialogue's texts as the GBK bytes the program must write, in printf's
# %b escapes with \n for a line end: each as the catalogue spells it in UTF-8
# (console/messages.h), made GBK by iconv; and the comparison that the tests
# sourcing this report with.

catalogue=$(dirname "${BASH_SOURCE[0]}")/../console/messages.h

# The text that the catalogue names $1, whose literal may run over lines.
text_of() {
  local utf8
  utf8=$(awk -v name="GbkText $1 =" 'index($0, name) { on = 1 }
      on { print } on && /;$/ { exit }' "$catalogue" |
    sed -n 's/.*u8"\(.*\)";\{0,1\}$/\1/p' | tr -d '\n')
  if [[ -z $utf8 ]]; then
    echo "FAILED: the catalogue has no text $1" >&2
    exit 1
  fi
  printf '%b' "$utf8" | iconv -f UTF-8 -t GBK | od -An -v -tx1 |
    tr -s ' \n' '  ' |
    sed -e 's/ $//' -e 's/ 0a/\\n/g' -e 's/ \([0-9a-f][0-9a-f]\)/\\x\1/g'
}

banner=$(text_of kBanner)
prompt=$(text_of kCalculationPrompt)
result=$(text_of kResultLine)
result=${result%'\x25\x78\n'}  # before k, which %x stands for
menu=$(text_of kChoiceMenu)
farewell=$(text_of kFarewell)
goodbye=$(text_of kExitPrompt)
usage=$(text_of kUsage)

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
