// The standard streams on POSIX systems (Linux, macOS, the BSDs).

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "console/messages.h"
#include "console/retried_calls.h"
#include "console/single_key_wait.h"
#include "console/standard_streams.h"
#include "console/utf8.h"

namespace {

bool names_utf8(std::string_view codeset) {
  constexpr auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (const std::string_view name : {"utf-8", "utf8"}) {
    if (codeset.size() == name.size() &&
        std::equal(name.begin(), name.end(), codeset.begin(),
                   [&](char a, char b) { return a == lower(b); })) {
      return true;
    }
  }
  return false;
}

// The codeset part of a locale's name, as in zh_CN.UTF-8@latin; a name
// without a dot is the codeset alone, as macOS's Terminal sets LC_CTYPE to
// UTF-8, which ssh passes on to systems that have no locale of that name.
std::string_view codeset_in_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return name.substr(0, name.find('@'));
}

// The name of a locale as every C program takes it from the environment:
// LC_ALL, then the category's own variable, then LANG. Where the locale
// named cannot be loaded (a static program on a system without the C
// library's locale data, a locale that is not installed), its name still
// says what the user asked for. Empty where nothing names one.
std::string_view named_locale(const char* variable) {
  for (const char* named : {"LC_ALL", variable, "LANG"}) {
    const char* name = std::getenv(named);
    if (name != nullptr && *name != '\0') return name;
  }
  return {};
}

// What the terminal shows, by the codeset of the locale for characters.
bool locale_shows_utf8() {
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    return names_utf8(::nl_langinfo(CODESET));
  }
  return names_utf8(codeset_in_name(named_locale("LC_CTYPE")));
}

}  // namespace

// The language is the name's part before its territory, codeset or
// modifier: zh in zh_CN.UTF-8, zh_TW and zh.
bool StandardStreams::reader_reads_chinese() {
  const char* loaded = std::setlocale(LC_MESSAGES, "");
  const std::string_view name =
      loaded != nullptr ? loaded : named_locale("LC_MESSAGES");
  return name.substr(0, name.find_first_of("_.@")) == "zh";
}

bool StandardStreams::is_console(int descriptor) {
  return ::isatty(descriptor) != 0;
}

StandardStreams::Output StandardStreams::output_to(int descriptor) {
  const bool console = is_console(descriptor);
  return {descriptor, console, console && locale_shows_utf8()};
}

StandardStreams::Output StandardStreams::readable_output_to(int descriptor) {
  return {descriptor, is_console(descriptor), locale_shows_utf8()};
}

// Ctrl-D ends a terminal's input without a line end.
bool StandardStreams::end_of_input_ends_the_line() const { return false; }

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(kStandardInput, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!may_retry(kStandardInput)) return 0;
  }
}

bool StandardStreams::write_to(const Output& output, std::string_view bytes) {
  if (!output.utf8) return write_all(output.descriptor, bytes);
  // In whole characters, through fixed storage, as the program allocates
  // nothing (CONTRIBUTING, tricks: UTF-8 in parts).
  static char utf8[utf8_room(kMostAtOnce)];
  while (!bytes.empty()) {
    const std::size_t part = whole_characters(bytes, kMostAtOnce);
    const char* end = to_utf8(bytes.substr(0, part), utf8);
    if (!write_all(output.descriptor,
                   {utf8, static_cast<std::size_t>(end - utf8)})) {
      return false;
    }
    bytes.remove_prefix(part);
  }
  return true;
}

std::size_t StandardStreams::read_key(char* buffer, std::size_t size,
                                      KeyPrompt& prompt) {
  if (!input_is_console_) return read(buffer, size);
  // The prompt as the terminal shows it, made before the wait, whose fault
  // handler only writes it.
  static char utf8[utf8_room(kLongestMessage)];
  std::string_view text =
      prompt.text.substr(0, whole_characters(prompt.text, kLongestMessage));
  if (output_.utf8) {
    text = {utf8, static_cast<std::size_t>(to_utf8(text, utf8) - utf8)};
  }
  KeyPrompt shown{text, prompt.line_open};
  const std::size_t got = read_key_at_terminal(buffer, size, shown);
  prompt.line_open = shown.line_open;
  return got;
}
