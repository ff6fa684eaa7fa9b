#ifndef XORCALC_TEST_SUPPORT_PATIENCE_H_
#define XORCALC_TEST_SUPPORT_PATIENCE_H_

#include <chrono>
#include <thread>

/// How long a test waits for the program before it takes it for stuck.
inline constexpr std::chrono::milliseconds kPatience{10000};

/// Waits until `condition` holds, looking again every millisecond, for at
/// most `patience`; whether it held.
template <typename Condition>
bool eventually(Condition condition,
                std::chrono::milliseconds patience = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

#endif  // XORCALC_TEST_SUPPORT_PATIENCE_H_
