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

/// A message that shows k, split where k goes. It is made at compile time,
/// so naming a message without a value mark here does not compile, and no
/// write searches for the mark (a search per write makes the benchmark's
/// batch 1.53 times as slow).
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
