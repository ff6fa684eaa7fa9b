#include "console/standard_streams.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/select.h>
#include <unistd.h>
#endif

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

// The one place that touches the operating system. Windows' C runtime opens
// the standard streams in text mode, so its _read and _write turn CR LF into
// LF and back; elsewhere the line end is LF already.
#ifdef _WIN32
long long read_some(char* buffer, std::size_t size) {
  return _read(kInput, buffer, static_cast<unsigned>(size));
}
long long write_some(const char* bytes, std::size_t size) {
  return _write(kOutput, bytes, static_cast<unsigned>(size));
}
bool is_console(int descriptor) { return _isatty(descriptor) != 0; }
bool can_retry(int /*descriptor*/) { return errno == EINTR; }
#else
long long read_some(char* buffer, std::size_t size) {
  return ::read(kInput, buffer, size);
}
long long write_some(const char* bytes, std::size_t size) {
  return ::write(kOutput, bytes, size);
}
bool is_console(int descriptor) { return ::isatty(descriptor) != 0; }

// A call interrupted by a signal is tried again. So is one on a stream left
// non-blocking by whoever started the program, once the stream is ready:
// such a stream has not ended. select(), not poll(): macOS's poll() does not
// wait on terminals.
bool can_retry(int descriptor) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(descriptor, &ready);
  fd_set* const readable = descriptor == kInput ? &ready : nullptr;
  fd_set* const writable = descriptor == kInput ? nullptr : &ready;
  return ::select(descriptor + 1, readable, writable, nullptr, nullptr) >= 0 ||
         errno == EINTR;
}
#endif

}  // namespace

StandardStreams::StandardStreams() : output_is_console_(is_console(kOutput)) {}

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  for (;;) {
    const long long got = read_some(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!can_retry(kInput)) return 0;
  }
}

bool StandardStreams::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const long long put = write_some(bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !can_retry(kOutput)) {
      return false;
    }
  }
  return true;
}
