#include "console/messages.h"

// The texts are GBK bytes, spelled as escapes so that the sources stay ASCII.
// A literal is split where an escape would otherwise swallow a following
// hexadecimal character.
std::string_view message_text(Message message) {
  switch (message) {
    case Message::banner:
      // 作者：vemo, then an empty line
      return "\xD7\xF7\xD5\xDF\xA3\xBAvemo\n\n";
    case Message::calculation_prompt:
      // 异或计算器:
      // 初步设计20位异或，k为异或结果，按00结束异或:
      // input：
      return "\xD2\xEC\xBB\xF2\xBC\xC6\xCB\xE3\xC6\xF7:\n"
             "\xB3\xF5\xB2\xBD\xC9\xE8\xBC\xC6"
             "20\xCE\xBB\xD2\xEC\xBB\xF2\xA3\xACk\xCE\xAA\xD2\xEC\xBB\xF2\xBD"
             "\xE1\xB9\xFB\xA3\xAC\xB0\xB4"
             "00\xBD\xE1\xCA\xF8\xD2\xEC\xBB\xF2:\n"
             "input\xA3\xBA";
    case Message::running_line:
      // k=%x
      return "k=%x\n";
    case Message::result_line:
      // 异或结果k=%x
      return "\xD2\xEC\xBB\xF2\xBD\xE1\xB9\xFBk=%x\n";
    case Message::choice_menu:
      // 选择：1.退出，2.重新开始
      // 选择：
      return "\xD1\xA1\xD4\xF1\xA3\xBA"
             "1.\xCD\xCB\xB3\xF6\xA3\xAC"
             "2.\xD6\xD8\xD0\xC2\xBF\xAA\xCA\xBC\n"
             "\xD1\xA1\xD4\xF1\xA3\xBA";
    case Message::farewell:
      // 谢谢使用
      return "\xD0\xBB\xD0\xBB\xCA\xB9\xD3\xC3\n";
    case Message::exit_prompt:
      // 请按任何键退出：
      return "\xC7\xEB\xB0\xB4\xC8\xCE\xBA\xCE\xBC\xFC\xCD\xCB\xB3\xF6\xA3\xBA";
  }
  return {};
}
