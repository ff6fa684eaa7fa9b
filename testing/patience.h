#ifndef XORCALC_TESTING_PATIENCE_H_
#define XORCALC_TESTING_PATIENCE_H_

#include <sys/select.h>

#include <chrono>

/// How long a test waits for the program before it takes it for stuck.
inline constexpr std::chrono::milliseconds kPatience{10000};

/// Waits up to `time` for `descriptor` to have something to read. select(),
/// since macOS's poll() does not wait on terminals.
inline bool readable(int descriptor, std::chrono::milliseconds time) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(descriptor, &ready);
  timeval timeout{static_cast<time_t>(time.count() / 1000),
                  static_cast<suseconds_t>(time.count() % 1000 * 1000)};
  return select(descriptor + 1, &ready, nullptr, nullptr, &timeout) > 0;
}

#endif  // XORCALC_TESTING_PATIENCE_H_
