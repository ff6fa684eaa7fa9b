#ifndef XORCALC_CONSOLE_MESSAGES_H_
#define XORCALC_CONSOLE_MESSAGES_H_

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

/// The exact GBK bytes of a message, with kValueMark standing for k.
std::string_view message_text(Message message);

#endif  // XORCALC_CONSOLE_MESSAGES_H_
