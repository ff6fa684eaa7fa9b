#include "console/standard_streams.h"

#include <cerrno>
#include <string>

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

bool StandardStreams::write_to(const Output& output, std::string_view bytes) {
  // At a terminal each message is written whole, so no character is split.
  std::string converted;
  if (output.utf8) {
    converted = to_utf8(bytes);
    bytes = converted;
  }
  while (!bytes.empty()) {
    const long long put = platform::write_some(output.descriptor, bytes.data(),
                                               bytes.size(), output.console);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !platform::wait_to_retry(output.descriptor)) {
      if (put == 0) errno = EIO;
      return false;
    }
  }
  return true;
}
