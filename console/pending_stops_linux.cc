#include <sys/signalfd.h>
#include <unistd.h>

#include "console/pending_stops.h"

// A signalfd is readable while a signal of its set is pending.
PendingStops::PendingStops(const sigset_t& stops)
    : descriptor_(::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK)) {}

PendingStops::~PendingStops() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void PendingStops::acted_on() const {}
