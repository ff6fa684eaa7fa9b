#ifndef XORCALC_CONSOLE_MESSAGES_H_
#define XORCALC_CONSOLE_MESSAGES_H_

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "console/gbk.h"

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

// The texts as the source spells them, each turned into its GBK bytes when
// the program is compiled.
inline constexpr GbkText kBanner = u8"作者：vemo\n\n";
inline constexpr GbkText kCalculationPrompt =
    u8"异或计算器:\n初步设计20位异或，k为异或结果，按00结束异或:\ninput：";
inline constexpr GbkText kRunningLine = u8"k=%x\n";
inline constexpr GbkText kResultLine = u8"异或结果k=%x\n";
inline constexpr GbkText kChoiceMenu = u8"选择：1.退出，2.重新开始\n选择：";
inline constexpr GbkText kFarewell = u8"谢谢使用\n";
inline constexpr GbkText kExitPrompt = u8"请按任何键退出：";

inline constexpr std::string_view kMessageTexts[] = {
    kBanner.gbk(),     kCalculationPrompt.gbk(), kRunningLine.gbk(),
    kResultLine.gbk(), kChoiceMenu.gbk(),        kFarewell.gbk(),
    kExitPrompt.gbk(),
};

// exit_prompt is the last message.
static_assert(std::size(kMessageTexts) ==
                  static_cast<std::size_t>(Message::exit_prompt) + 1,
              "one text for each message, in the enumeration's order");

inline constexpr std::size_t kLongestMessage = [] {
  std::size_t longest = 0;
  for (const std::string_view text : kMessageTexts) {
    longest = std::max(longest, text.size());
  }
  return longest;
}();

/// The exact GBK bytes of a message, with kValueMark standing for k.
constexpr std::string_view message_text(Message message) {
  return kMessageTexts[static_cast<std::size_t>(message)];
}

// The texts that main writes outside the dialogue, for people to read, in
// the reader's language: Chinese, GBK as the dialogue's, or English, in
// ASCII, which GBK and UTF-8 share.

/// What --help and -h write.
inline constexpr GbkText kUsage =
    u8"用法：xorcalc [-h | --help | -V | --version]\n"
    u8"\n"
    u8"交互式异或计算器。输入十六进制数，xorcalc 把每个数的低 8 位依次\n"
    u8"与累计值 k 做异或，每输入一个数就显示一次 k。输入零（00）或输满\n"
    u8"二十个数时，本次计算结束并显示结果；然后输入 1 退出，输入 2\n"
    u8"重新开始。程序退出前，还要再按一下任意键。输入结束时（终端上按\n"
    u8"Ctrl-D，Windows 控制台上先按 Ctrl-Z 再按回车），程序不再等待按键，\n"
    u8"直接结束。\n"
    u8"\n"
    u8"选项：\n"
    u8"  -h, --help      显示本帮助后退出\n"
    u8"  -V, --version   显示版本号后退出\n"
    u8"其他参数一律忽略。\n"
    u8"\n"
    u8"退出状态：正常结束时为 0，无法写入标准输出时为 1。\n";

inline constexpr std::string_view kEnglishUsage =
    "Usage: xorcalc [-h | --help | -V | --version]\n"
    "\n"
    "An interactive XOR calculator. Type hexadecimal numbers: xorcalc folds\n"
    "the low 8 bits of each into a running value k by exclusive or, and shows\n"
    "k after every number. Zero (00), or the twentieth number, ends a\n"
    "calculation and shows the result; then type 1 to quit or 2 to start\n"
    "again. Before it quits, it waits for one more key. At the end of input\n"
    "(Ctrl-D at a terminal, Ctrl-Z and Enter at a Windows console) it ends\n"
    "without waiting. Its dialogue is in Chinese.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "Any other argument is ignored.\n"
    "\n"
    "Exit status: 0, or 1 where the standard output could not be written.\n";

/// The line on standard error when the output could not be written, before
/// its cause: one of those that people meet, or the error's number.
inline constexpr GbkText kOutputFailed = u8"xorcalc: 无法写入标准输出：";
inline constexpr GbkText kNoSpaceLeft = u8"设备上没有空间";
inline constexpr GbkText kFileTooLarge = u8"文件过大";
inline constexpr GbkText kQuotaExceeded = u8"超出磁盘限额";
inline constexpr GbkText kInputOutputError = u8"输入/输出错误";
inline constexpr GbkText kErrorNumber = u8"错误码 ";

/// The texts for people in one language, as the program writes them.
struct ReadersTexts {
  std::string_view usage;
  std::string_view output_failed;
  std::string_view no_space_left;
  std::string_view file_too_large;
  std::string_view quota_exceeded;
  std::string_view input_output_error;
  std::string_view error_number;
};

inline constexpr ReadersTexts kChineseTexts = {
    kUsage.gbk(),        kOutputFailed.gbk(),  kNoSpaceLeft.gbk(),
    kFileTooLarge.gbk(), kQuotaExceeded.gbk(), kInputOutputError.gbk(),
    kErrorNumber.gbk()};

inline constexpr ReadersTexts kEnglishTexts = {
    kEnglishUsage,
    "xorcalc: cannot write the standard output: ",
    "no space left on device",
    "file too large",
    "disk quota exceeded",
    "input/output error",
    "error number "};

/// A message that shows k, split where k goes. It is made at compile time,
/// so naming a message without a value mark here does not compile, and no
/// write searches for the mark (CONTRIBUTING, tricks: k's place found at
/// compile time). A message converts to it only where it is named as an
/// argument, as a format string converts for std::format, the form that
/// MSVC takes.
struct LineWithK {
  // NOLINTNEXTLINE(google-explicit-constructor): a message converts to it
  consteval LineWithK(Message message)
      : head(message_text(message).substr(0, mark(message))),
        tail(message_text(message).substr(mark(message) + kValueMark.size())) {}

  std::string_view head;
  std::string_view tail;

 private:
  // A search by characters: GCC cannot evaluate string_view::find on the
  // catalogue's storage at compile time under the sanitizers, whose null
  // checks it then keeps.
  static consteval std::size_t mark(Message message) {
    const std::string_view text = message_text(message);
    for (std::size_t at = 0; at + kValueMark.size() <= text.size(); ++at) {
      bool found = true;
      for (std::size_t i = 0; i < kValueMark.size(); ++i) {
        found = found && text[at + i] == kValueMark[i];
      }
      if (found) return at;
    }
    throw "this message shows no value";
  }
};

#endif  // XORCALC_CONSOLE_MESSAGES_H_
