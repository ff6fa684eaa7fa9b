/*
 * Registers each stop signal with a kqueue, whose descriptor turns readable when one comes, until
 * acted_on() drains the events.
 */
#include <sys/event.h>
#include <unistd.h>

#include <ctime>

#include "console/pending_stops.h"

// A kqueue records each signal that comes, blocked or not, until read.
PendingStops::PendingStops(const sigset_t& stops) : descriptor_(::kqueue()) {
  if (descriptor_ < 0) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&stops, signal) != 1) continue;
    struct kevent watch {};
    // EV_CLEAR resets the event once read; without it the descriptor would stay readable.
    EV_SET(&watch, signal, EVFILT_SIGNAL, EV_ADD | EV_CLEAR, 0, 0, nullptr);
    (void)::kevent(descriptor_, &watch, 1, nullptr, 0, nullptr);
  }
}

PendingStops::~PendingStops() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void PendingStops::acted_on() const {
  struct kevent came[NSIG];
  // A zero timeout, so that kevent() returns at once even with nothing recorded.
  const timespec now{};
  (void)::kevent(descriptor_, nullptr, 0, came, NSIG, &now);
}
