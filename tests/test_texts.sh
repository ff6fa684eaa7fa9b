# shellcheck shell=bash disable=SC2034  # for the tests that source this
# The dialogue's texts as the GBK bytes the program must write, spelled out
# here independently of it in printf's %b escapes, with \n for a line end;
# and the comparison that the tests sourcing this report with.

banner='\xD7\xF7\xD5\xDF\xA3\xBAvemo\n\n'  # 作者：vemo, an empty line
# 异或计算器:
# 初步设计20位异或，k为异或结果，按00结束异或:
# input：
prompt='\xD2\xEC\xBB\xF2\xBC\xC6\xCB\xE3\xC6\xF7:\n'
prompt+='\xB3\xF5\xB2\xBD\xC9\xE8\xBC\xC620\xCE\xBB\xD2\xEC\xBB\xF2\xA3\xAC'
prompt+='k\xCE\xAA\xD2\xEC\xBB\xF2\xBD\xE1\xB9\xFB\xA3\xAC\xB0\xB400'
prompt+='\xBD\xE1\xCA\xF8\xD2\xEC\xBB\xF2:\ninput\xA3\xBA'
result='\xD2\xEC\xBB\xF2\xBD\xE1\xB9\xFBk='  # 异或结果k=, before k
# 选择：1.退出，2.重新开始
# 选择：
menu='\xD1\xA1\xD4\xF1\xA3\xBA1.\xCD\xCB\xB3\xF6\xA3\xAC'
menu+='2.\xD6\xD8\xD0\xC2\xBF\xAA\xCA\xBC\n\xD1\xA1\xD4\xF1\xA3\xBA'
farewell='\xD0\xBB\xD0\xBB\xCA\xB9\xD3\xC3\n'  # 谢谢使用
goodbye='\xC7\xEB\xB0\xB4\xC8\xCE\xBA\xCE\xBC\xFC\xCD\xCB\xB3\xF6\xA3\xBA'  # 请按任何键退出：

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
