// The wait's sleep on Linux: ppoll(), which watches a descriptor of any
// number, with a signalfd that is readable while a stop is pending.

#include <poll.h>
#include <sys/signalfd.h>

#include <cerrno>

#include "console/key_sleep.h"
#include "console/standard_streams.h"

int KeySleep::watch(const sigset_t& stops) {
  return ::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
}

KeySleep::Woken KeySleep::until_a_key(const sigset_t& mask) const {
  // poll() passes over a negative descriptor.
  pollfd watched[] = {{kStandardInput, POLLIN, 0}, {stops_, POLLIN, 0}};
  const int ready = ::ppoll(watched, 2, &kLookAgain, &mask);
  if (ready > 0 && watched[0].revents != 0) return Woken::by_a_key;
  return ready >= 0 || errno == EINTR ? Woken::to_look_again : Woken::in_vain;
}
