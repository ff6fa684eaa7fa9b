#ifndef XORCALC_CONSOLE_KEY_SLEEP_H_
#define XORCALC_CONSOLE_KEY_SLEEP_H_

#include <unistd.h>

#include <csignal>
#include <ctime>

/// The sleep of the wait for the closing key, each system's own
/// (key_sleep_linux.cc, key_sleep_kqueue.cc; the build compiles one): until
/// a key may be read at standard input, a signal comes, or it is time to
/// look again. A stop, which the wait keeps pending, wakes it through a
/// descriptor that the system makes readable once one has come; without one
/// (none free), the wait finds the stop when it looks again.
class KeySleep {
 public:
  /// Watches for `stops`, which the caller keeps blocked.
  explicit KeySleep(const sigset_t& stops) : stops_(watch(stops)) {}
  ~KeySleep() {
    if (stops_ >= 0) ::close(stops_);
  }
  KeySleep(const KeySleep&) = delete;
  KeySleep& operator=(const KeySleep&) = delete;

  enum class Woken { by_a_key, to_look_again, in_vain };
  /// Sleeps with `mask` as the signal mask.
  Woken until_a_key(const sigset_t& mask) const;

 private:
  /// The descriptor that a stop makes readable, or -1.
  static int watch(const sigset_t& stops);

  const int stops_;
};

/// Twice a second the wait looks again, as nothing tells it that the
/// terminal was taken without a signal (the shell that ran the program
/// killed, and the one above taking the terminal).
inline constexpr timespec kLookAgain{0, 500'000'000};

#endif  // XORCALC_CONSOLE_KEY_SLEEP_H_
