// Stands in for a terminal whose read fails once: loaded into the program
// (LD_PRELOAD), it fails the first read of standard input in single-key
// mode, as the wait for the closing key reads it, with the error number
// that XORCALC_READ_ERROR gives (EIO without it), and lets every other read
// through.
// <unistd.h> stays out: with _FORTIFY_SOURCE it defines read() itself.

#include <dlfcn.h>
#include <sys/types.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>

extern "C" ssize_t read(int descriptor, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  static bool failed = false;
  termios modes{};
  if (!failed && descriptor == 0 && tcgetattr(0, &modes) == 0 &&
      (modes.c_lflag & ICANON) == 0) {
    failed = true;
    const char* error = std::getenv("XORCALC_READ_ERROR");
    errno = error != nullptr ? static_cast<int>(std::strtol(error, nullptr, 10))
                             : EIO;
    return -1;
  }
  return real(descriptor, buffer, size);
}
