// The wait's sleep on macOS and the BSDs: pselect(), as macOS's poll() does
// not wait on terminals, with a kqueue that records each stop sent, blocked
// or not, until it is read. A kqueue above what select() can watch
// (FD_SETSIZE) is given up.

#include <sys/event.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "console/key_sleep.h"
#include "console/standard_streams.h"

int KeySleep::watch(const sigset_t& stops) {
  int queue = ::kqueue();
  if (queue >= FD_SETSIZE) {
    ::close(queue);
    queue = -1;
  }
  for (int signal = 1; queue >= 0 && signal < NSIG; ++signal) {
    if (sigismember(&stops, signal) != 1) continue;
    struct kevent watch {};
    EV_SET(&watch, signal, EVFILT_SIGNAL, EV_ADD | EV_CLEAR, 0, 0, nullptr);
    (void)::kevent(queue, &watch, 1, nullptr, 0, nullptr);
  }
  return queue;
}

KeySleep::Woken KeySleep::until_a_key(const sigset_t& mask) const {
  fd_set watched;
  FD_ZERO(&watched);
  FD_SET(kStandardInput, &watched);
  if (stops_ >= 0) FD_SET(stops_, &watched);
  const int ready = ::pselect(std::max(kStandardInput, stops_) + 1, &watched,
                              nullptr, nullptr, &kLookAgain, &mask);
  if (ready > 0 && stops_ >= 0 && FD_ISSET(stops_, &watched)) {
    // Read before the wait asks what is pending, so that a stop sent since
    // leaves an event of its own.
    struct kevent came[3];  // one for each stop
    const timespec now{};
    (void)::kevent(stops_, nullptr, 0, came, static_cast<int>(std::size(came)),
                   &now);
  }
  if (ready > 0 && FD_ISSET(kStandardInput, &watched)) return Woken::by_a_key;
  return ready >= 0 || errno == EINTR ? Woken::to_look_again : Woken::in_vain;
}
