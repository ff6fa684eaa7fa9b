#ifndef XORCALC_CONSOLE_MESSAGES_H_
#define XORCALC_CONSOLE_MESSAGES_H_

#include <cstddef>
#include <iterator>
#include <string_view>

/// The seven texts the program writes, in the order a run meets them.
enum class Message {
  banner,
  calculation_prompt,
  running_line,
  result_line,
  choice_menu,
  farewell,
  exit_prompt,
};

/// Where k goes in the running and result lines.
inline constexpr std::string_view kValueMark = "%x";

// The texts are GBK bytes, spelled as escapes so that the sources stay ASCII.
// A literal is split where an escape would otherwise swallow a following
// hexadecimal character.
// NOLINTBEGIN(bugprone-suspicious-missing-comma): literals run on by design
inline constexpr std::string_view kMessageTexts[] = {
    // 作者：vemo, then an empty line
    "\xD7\xF7\xD5\xDF\xA3\xBAvemo\n\n",
    // 异或计算器:
    // 初步设计20位异或，k为异或结果，按00结束异或:
    // input：
    "\xD2\xEC\xBB\xF2\xBC\xC6\xCB\xE3\xC6\xF7:\n"
    "\xB3\xF5\xB2\xBD\xC9\xE8\xBC\xC6"
    "20\xCE\xBB\xD2\xEC\xBB\xF2\xA3\xACk\xCE\xAA\xD2\xEC\xBB\xF2\xBD"
    "\xE1\xB9\xFB\xA3\xAC\xB0\xB4"
    "00\xBD\xE1\xCA\xF8\xD2\xEC\xBB\xF2:\n"
    "input\xA3\xBA",
    // k=%x
    "k=%x\n",
    // 异或结果k=%x
    "\xD2\xEC\xBB\xF2\xBD\xE1\xB9\xFBk=%x\n",
    // 选择：1.退出，2.重新开始
    // 选择：
    "\xD1\xA1\xD4\xF1\xA3\xBA"
    "1.\xCD\xCB\xB3\xF6\xA3\xAC"
    "2.\xD6\xD8\xD0\xC2\xBF\xAA\xCA\xBC\n"
    "\xD1\xA1\xD4\xF1\xA3\xBA",
    // 谢谢使用
    "\xD0\xBB\xD0\xBB\xCA\xB9\xD3\xC3\n",
    // 请按任何键退出：
    "\xC7\xEB\xB0\xB4\xC8\xCE\xBA\xCE\xBC\xFC\xCD\xCB\xB3\xF6\xA3\xBA",
};
// NOLINTEND(bugprone-suspicious-missing-comma)

// exit_prompt is the last message.
static_assert(std::size(kMessageTexts) ==
                  static_cast<std::size_t>(Message::exit_prompt) + 1,
              "one text for each message, in the enumeration's order");

/// The exact GBK bytes of a message, with kValueMark standing for k.
constexpr std::string_view message_text(Message message) {
  return kMessageTexts[static_cast<std::size_t>(message)];
}

// The texts that main writes outside the dialogue, GBK as the dialogue's.
// NOLINTBEGIN(bugprone-suspicious-missing-comma): literals run on by design

/// What --help and -h write.
inline constexpr std::string_view kUsage =
    // 用法：xorcalc [-h | --help | --version]
    "\xD3\xC3\xB7\xA8\xA3\xBAxorcalc [-h | --help | --version]\n"
    "\n"
    // 交互式异或计算器。输入十六进制数，xorcalc 把每个数的低 8 位依次
    "\xBD\xBB\xBB\xA5\xCA\xBD\xD2\xEC\xBB\xF2\xBC\xC6\xCB\xE3\xC6\xF7\xA1\xA3"
    "\xCA\xE4\xC8\xEB\xCA\xAE\xC1\xF9\xBD\xF8\xD6\xC6\xCA\xFD\xA3\xACxorcalc "
    "\xB0\xD1\xC3\xBF\xB8\xF6\xCA\xFD\xB5\xC4\xB5\xCD 8 "
    "\xCE\xBB\xD2\xC0\xB4\xCE\n"
    // 与累计值 k 做异或，每输入一个数就显示一次 k。输入零（00）或输满
    "\xD3\xEB\xC0\xDB\xBC\xC6\xD6\xB5 k "
    "\xD7\xF6\xD2\xEC\xBB\xF2\xA3\xAC\xC3\xBF\xCA\xE4\xC8\xEB\xD2\xBB\xB8\xF6"
    "\xCA\xFD\xBE\xCD\xCF\xD4\xCA\xBE\xD2\xBB\xB4\xCE "
    "k\xA1\xA3\xCA\xE4\xC8\xEB\xC1\xE3\xA3\xA8"
    "00\xA3\xA9\xBB\xF2\xCA\xE4\xC2\xFA\n"
    // 二十个数时，本次计算结束并显示结果；然后输入 1 退出，输入 2 重新
    "\xB6\xFE\xCA\xAE\xB8\xF6\xCA\xFD\xCA\xB1\xA3\xAC\xB1\xBE\xB4\xCE\xBC\xC6"
    "\xCB\xE3\xBD\xE1\xCA\xF8\xB2\xA2\xCF\xD4\xCA\xBE\xBD\xE1\xB9\xFB\xA3\xBB"
    "\xC8\xBB\xBA\xF3\xCA\xE4\xC8\xEB 1 "
    "\xCD\xCB\xB3\xF6\xA3\xAC\xCA\xE4\xC8\xEB 2 \xD6\xD8\xD0\xC2\n"
    // 开始。退出前，xorcalc 还会等用户再按一个键。输入结束时（终端上按
    "\xBF\xAA\xCA\xBC\xA1\xA3\xCD\xCB\xB3\xF6\xC7\xB0\xA3\xACxorcalc "
    "\xBB\xB9\xBB\xE1\xB5\xC8\xD3\xC3\xBB\xA7\xD4\xD9\xB0\xB4\xD2\xBB\xB8\xF6"
    "\xBC\xFC\xA1\xA3\xCA\xE4\xC8\xEB\xBD\xE1\xCA\xF8\xCA\xB1\xA3\xA8\xD6\xD5"
    "\xB6\xCB\xC9\xCF\xB0\xB4\n"
    // Ctrl-D，Windows 控制台上按 Ctrl-Z 再按 Enter），程序不再等待，直接
    "Ctrl-D\xA3\xACWindows \xBF\xD8\xD6\xC6\xCC\xA8\xC9\xCF\xB0\xB4 Ctrl-Z "
    "\xD4\xD9\xB0\xB4 "
    "Enter\xA3\xA9\xA3\xAC\xB3\xCC\xD0\xF2\xB2\xBB\xD4\xD9\xB5\xC8\xB4\xFD\xA3"
    "\xAC\xD6\xB1\xBD\xD3\n"
    // 运行到结束。
    "\xD4\xCB\xD0\xD0\xB5\xBD\xBD\xE1\xCA\xF8\xA1\xA3\n"
    "\n"
    // 选项：
    "\xD1\xA1\xCF\xEE\xA3\xBA\n"
    //   -h, --help   显示本帮助后退出
    "  -h, --help   "
    "\xCF\xD4\xCA\xBE\xB1\xBE\xB0\xEF\xD6\xFA\xBA\xF3\xCD\xCB\xB3\xF6\n"
    //   --version    显示版本号后退出
    "  --version    "
    "\xCF\xD4\xCA\xBE\xB0\xE6\xB1\xBE\xBA\xC5\xBA\xF3\xCD\xCB\xB3\xF6\n"
    // 其他参数一律忽略。
    "\xC6\xE4\xCB\xFB\xB2\xCE\xCA\xFD\xD2\xBB\xC2\xC9\xBA\xF6\xC2\xD4\xA1\xA3\n"
    "\n"
    // 退出状态：正常结束时为 0，无法写出输出时为 1。
    "\xCD\xCB\xB3\xF6\xD7\xB4\xCC\xAC\xA3\xBA\xD5\xFD\xB3\xA3\xBD\xE1\xCA\xF8"
    "\xCA\xB1\xCE\xAA "
    "0\xA3\xAC\xCE\xDE\xB7\xA8\xD0\xB4\xB3\xF6\xCA\xE4\xB3\xF6\xCA\xB1\xCE\xAA "
    "1\xA1\xA3\n";

/// The line on standard error when the output could not be written.
inline constexpr std::string_view kOutputFailed =
    // xorcalc: 无法写入标准输出
    "xorcalc: "
    "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xB1\xEA\xD7\xBC\xCA\xE4\xB3\xF6\n";
// NOLINTEND(bugprone-suspicious-missing-comma)

/// A message that shows k, split where k goes. It is made at compile time,
/// so naming a message without a value mark here does not compile, and no
/// write searches for the mark (a search per write makes the benchmark's
/// batch 1.45 times as slow).
struct LineWithK {
  // NOLINTNEXTLINE(google-explicit-constructor): a message converts to it
  consteval LineWithK(Message message)
      : head(message_text(message).substr(0, mark(message))),
        tail(message_text(message).substr(mark(message) + kValueMark.size())) {}

  std::string_view head;
  std::string_view tail;

 private:
  static consteval std::size_t mark(Message message) {
    const std::size_t at = message_text(message).find(kValueMark);
    if (at == std::string_view::npos) throw "this message shows no value";
    return at;
  }
};

#endif  // XORCALC_CONSOLE_MESSAGES_H_
