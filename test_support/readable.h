#ifndef XORCALC_TEST_SUPPORT_READABLE_H_
#define XORCALC_TEST_SUPPORT_READABLE_H_

#include <sys/select.h>

#include <chrono>

/// Waits up to `time` for `descriptor` to have something to read, with
/// select(), as the program waits, for the reason its wait_to_retry gives.
inline bool readable(int descriptor, std::chrono::milliseconds time) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(descriptor, &ready);
  timeval timeout{static_cast<time_t>(time.count() / 1000),
                  static_cast<suseconds_t>(time.count() % 1000 * 1000)};
  return select(descriptor + 1, &ready, nullptr, nullptr, &timeout) > 0;
}

#endif  // XORCALC_TEST_SUPPORT_READABLE_H_
