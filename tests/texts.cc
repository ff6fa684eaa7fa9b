// Writes the catalogue's texts to the file named, as the shell tests take
// them: a bash assignment each, the GBK bytes in printf's %b escapes with \n
// for a line end. A test of its own runs it before the shell tests, so that
// they check the program against the catalogue itself.

#include <fstream>
#include <ostream>
#include <string_view>

#include "console/messages.h"

namespace {

void assign(std::ostream& out, std::string_view name, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out << name << "='";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out << "\\n";
    } else if (byte >= 0x20 && byte < 0x7F && c != '\'' && c != '\\') {
      out << c;
    } else {
      out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
  out << "'\n";
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2) return 2;
  // Binary, so that a line end is LF on Windows too, as bash reads it.
  std::ofstream out(argv[1], std::ios::binary);
  assign(out, "banner", message_text(Message::banner));
  assign(out, "prompt", message_text(Message::calculation_prompt));
  assign(out, "result", LineWithK(Message::result_line).head);  // before k
  assign(out, "menu", message_text(Message::choice_menu));
  assign(out, "farewell", message_text(Message::farewell));
  assign(out, "goodbye", message_text(Message::exit_prompt));
  assign(out, "usage", kEnglishTexts.usage);
  assign(out, "chinese_usage", kChineseTexts.usage);
  out.close();
  return out ? 0 : 1;
} catch (...) {
  return 1;
}
