#include "console/standard_streams.h"

#include <cerrno>

#include "console/platform_streams.h"
#include "console/utf8.h"

std::size_t read_standard_input(char* buffer, std::size_t size) {
  for (;;) {
    const long long got = platform::read_some(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!platform::wait_to_retry(platform::kInput)) return 0;
  }
}

StandardStreams::StandardStreams() : output_(output_to(platform::kOutput)) {}

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  return read_standard_input(buffer, size);
}

std::size_t StandardStreams::read_key(char* buffer, std::size_t size) {
  return platform::read_single_key(buffer, size);
}

bool StandardStreams::write(std::string_view bytes) {
  if (write_to(output_, bytes)) return true;
  output_failed_ = errno != EPIPE;
  return false;
}

void StandardStreams::report(std::string_view line) {
  (void)write_to(output_to(platform::kError), line);
}

StandardStreams::Output StandardStreams::output_to(int descriptor) {
  const bool console = platform::is_console(descriptor);
  return {descriptor, console, console && platform::terminal_shows_utf8()};
}

namespace {

/// Writes all of `bytes`; false, with errno set, once it cannot.
bool write_all(int descriptor, std::string_view bytes, bool to_console) {
  while (!bytes.empty()) {
    const long long put = platform::write_some(descriptor, bytes.data(),
                                               bytes.size(), to_console);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !platform::wait_to_retry(descriptor)) {
      if (put == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

}  // namespace

bool StandardStreams::write_to(const Output& output, std::string_view bytes) {
  if (!output.utf8) return write_all(output.descriptor, bytes, output.console);
  // Converted a part at a time, in whole characters, through fixed storage:
  // the program allocates nothing, so that it runs in what memory it has.
  constexpr std::size_t kPart = 1024;
  static char utf8[utf8_room(kPart)];
  while (!bytes.empty()) {
    const std::size_t part = whole_characters(bytes, kPart);
    const char* end = to_utf8(bytes.substr(0, part), utf8);
    if (!write_all(output.descriptor,
                   {utf8, static_cast<std::size_t>(end - utf8)},
                   output.console)) {
      return false;
    }
    bytes.remove_prefix(part);
  }
  return true;
}
