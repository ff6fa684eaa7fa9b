#include "console/standard_streams.h"

#include "console/platform_streams.h"

std::size_t platform::read_input(char* buffer, std::size_t size) {
  for (;;) {
    const long long got = read_some(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!wait_to_retry(kInput)) return 0;
  }
}

StandardStreams::StandardStreams()
    : output_is_console_(platform::is_console(platform::kOutput)) {}

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  return platform::read_input(buffer, size);
}

std::size_t StandardStreams::read_key(char* buffer, std::size_t size) {
  const std::size_t got = platform::read_single_key(buffer, size);
  // What comes after the program, such as a shell's prompt, then starts on a
  // line of its own. Files and pipes get exactly the dialogue.
  if (got > 0 && output_is_console_) write("\n");
  return got;
}

bool StandardStreams::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const long long put =
        platform::write_some(bytes.data(), bytes.size(), output_is_console_);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !platform::wait_to_retry(platform::kOutput)) {
      return false;
    }
  }
  return true;
}
