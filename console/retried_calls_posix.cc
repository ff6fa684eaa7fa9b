// The standard streams' calls, retried as POSIX systems let them be.

#include "console/retried_calls.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

#include "console/standard_streams.h"

// select(), not poll(): macOS's poll() does not wait on terminals.
bool may_retry(int descriptor) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(descriptor, &ready);
  fd_set* const readable = descriptor == kStandardInput ? &ready : nullptr;
  fd_set* const writable = descriptor == kStandardInput ? nullptr : &ready;
  return ::select(descriptor + 1, readable, writable, nullptr, nullptr) >= 0 ||
         errno == EINTR;
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !may_retry(descriptor)) {
      if (put == 0) errno = EIO;
      return false;
    }
  }
  return true;
}
