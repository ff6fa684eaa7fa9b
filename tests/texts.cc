// Writes the catalogue's texts to the file named, as the shell tests take
// them: a bash assignment each, the GBK bytes in printf's %b escapes with \n
// for a line end. A test of its own runs it before the shell tests, so that
// they check the program against the catalogue itself.

#include <cstdio>
#include <string_view>

#include "console/messages.h"

namespace {

void assign(std::FILE* out, const char* name, std::string_view text) {
  (void)std::fprintf(out, "%s='", name);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      (void)std::fputs("\\n", out);
    } else if (byte >= 0x20 && byte < 0x7F && c != '\'' && c != '\\') {
      (void)std::fputc(c, out);
    } else {
      (void)std::fprintf(out, "\\x%02x", byte);
    }
  }
  (void)std::fputs("'\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  assign(out, "banner", message_text(Message::banner));
  assign(out, "prompt", message_text(Message::calculation_prompt));
  assign(out, "result", LineWithK(Message::result_line).head);  // before k
  assign(out, "menu", message_text(Message::choice_menu));
  assign(out, "farewell", message_text(Message::farewell));
  assign(out, "goodbye", message_text(Message::exit_prompt));
  assign(out, "usage", kUsage.gbk());
  return std::fclose(out) == 0 ? 0 : 1;
}
