# shellcheck shell=bash disable=SC2034  # for the tests that source this
# The dialogue's texts, and the usage in English and in Chinese, as the GBK
# bytes the program must write, in printf's
# %b escapes with \n for a line end, as the texts test took them from the
# catalogue (XORCALC_TEXTS, which CTest sets); and the comparison that the
# tests sourcing this report with.

if [[ ! -r ${XORCALC_TEXTS:-} ]]; then
  echo "FAILED: no texts from the catalogue in XORCALC_TEXTS (run the tests with ctest)" >&2
  exit 1
fi
banner='' prompt='' result='' menu='' farewell='' goodbye='' usage=''
chinese_usage=''
# shellcheck source=/dev/null
source "$XORCALC_TEXTS"
for text in banner prompt result menu farewell goodbye usage chinese_usage; do
  if [[ -z ${!text} ]]; then
    echo "FAILED: the catalogue's texts lack $text" >&2
    exit 1
  fi
done

check() {  # name, expected file, actual file
  if cmp -s "$2" "$3"; then
    echo "passed: $1"
  else
    failed "$1"
    echo "  expected: $(od -An -c "$2" | tr -s ' ' | head -c 600)"
    echo "  got:      $(od -An -c "$3" | tr -s ' ' | head -c 600)"
  fi
}
