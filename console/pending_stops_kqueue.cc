#include <sys/event.h>
#include <unistd.h>

#include <ctime>
#include <iterator>

#include "console/pending_stops.h"

namespace {

constexpr int kStops[] = {SIGTSTP, SIGTTIN, SIGTTOU};

}  // namespace

// A kqueue records each signal that comes, blocked or not, until read.
PendingStops::PendingStops(const sigset_t& stops) : descriptor_(::kqueue()) {
  if (descriptor_ < 0) return;
  for (const int stop : kStops) {
    if (sigismember(&stops, stop) != 1) continue;
    struct kevent watch {};
    EV_SET(&watch, stop, EVFILT_SIGNAL, EV_ADD | EV_CLEAR, 0, 0, nullptr);
    (void)::kevent(descriptor_, &watch, 1, nullptr, 0, nullptr);
  }
}

PendingStops::~PendingStops() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void PendingStops::acted_on() const {
  struct kevent came[std::size(kStops)];
  const timespec now{};
  (void)::kevent(descriptor_, nullptr, 0, came,
                 static_cast<int>(std::size(came)), &now);
}
