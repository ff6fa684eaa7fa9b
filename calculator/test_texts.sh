# The dialogue's texts, written here in UTF-8, with \n standing for a line
# end, and the comparison that the tests sourcing this report with.

banner='作者：vemo\n\n'
prompt='异或计算器:\n初步设计20位异或，k为异或结果，按00结束异或:\ninput：'
menu='选择：1.退出，2.重新开始\n选择：'
farewell='谢谢使用\n'
goodbye='请按任何键退出：'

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
