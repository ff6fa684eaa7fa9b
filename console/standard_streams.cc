#include "console/standard_streams.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>

#include "console/messages.h"
#include "console/platform_streams.h"
#include "console/utf8.h"

std::size_t read_standard_input(char* buffer, std::size_t size) {
  for (;;) {
    const long long got = platform::read_some(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!platform::wait_to_retry(platform::kInput)) return 0;
  }
}

StandardStreams::StandardStreams()
    : output_(output_to(platform::kOutput)),
      input_is_console_(platform::is_console(platform::kInput)) {}

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  return read_standard_input(buffer, size);
}

std::size_t StandardStreams::read_key(char* buffer, std::size_t size,
                                      const KeyPrompt& prompt) {
  // The prompt as the terminal shows it, made before the wait, whose signal
  // handlers only write it; the program's prompts are shorter than this.
  constexpr std::size_t kLongestPrompt = 128;
  static_assert(std::all_of(
      std::begin(kMessageTexts), std::end(kMessageTexts),
      [](std::string_view text) { return text.size() <= kLongestPrompt; }));
  static char utf8[utf8_room(kLongestPrompt)];
  std::string_view shown =
      prompt.text.substr(0, whole_characters(prompt.text, kLongestPrompt));
  if (output_.utf8) {
    shown = {utf8, static_cast<std::size_t>(to_utf8(shown, utf8) - utf8)};
  }
  return platform::read_single_key(buffer, size, {shown, prompt.line_open});
}

bool StandardStreams::write(std::string_view bytes) {
  if (write_to(output_, bytes)) return true;
  if (errno != EPIPE) output_error_ = errno;
  return false;
}

bool StandardStreams::end_of_input_ends_the_line() const {
  return platform::end_of_input_ends_the_line();
}

void StandardStreams::report_output_failure() const {
  struct Cause {
    int error;
    std::string_view text;
  };
  const Cause causes[] = {
      {ENOSPC, kNoSpaceLeft.gbk()},
      {EFBIG, kFileTooLarge.gbk()},
      {platform::kQuotaExceeded, kQuotaExceeded.gbk()},
      {EIO, kInputOutputError.gbk()},
  };
  char line[128];
  char* end = line;
  const auto append = [&end](std::string_view text) {
    end = std::copy(text.begin(), text.end(), end);
  };
  append(kOutputFailed.gbk());
  const auto* cause =
      std::find_if(std::begin(causes), std::end(causes),
                   [this](const Cause& c) { return c.error == output_error_; });
  if (cause != std::end(causes)) {
    append(cause->text);
  } else {
    append(kErrorNumber.gbk());
    end = std::to_chars(end, std::end(line) - 1, output_error_).ptr;
  }
  append("\n");
  (void)write_to(output_to(platform::kError),
                 {line, static_cast<std::size_t>(end - line)});
}

StandardStreams::Output StandardStreams::output_to(int descriptor) {
  const bool console = platform::is_console(descriptor);
  return {descriptor, console, console && platform::terminal_shows_utf8()};
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const long long put =
        platform::write_some(descriptor, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !platform::wait_to_retry(descriptor)) {
      if (put == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

bool StandardStreams::write_to(const Output& output, std::string_view bytes) {
  if (!output.utf8) return write_all(output.descriptor, bytes);
  static char utf8[utf8_room(kConversionPart)];
  while (!bytes.empty()) {
    const std::size_t part = whole_characters(bytes, kConversionPart);
    const char* end = to_utf8(bytes.substr(0, part), utf8);
    if (!write_all(output.descriptor,
                   {utf8, static_cast<std::size_t>(end - utf8)})) {
      return false;
    }
    bytes.remove_prefix(part);
  }
  return true;
}
