#ifndef XORCALC_CONSOLE_PENDING_STOPS_H_
#define XORCALC_CONSOLE_PENDING_STOPS_H_

#include <csignal>

/// A descriptor that select() finds readable once one of `stops`, blocked,
/// has come, without taking the signal: it stays pending, so that a SIGCONT
/// sent after it still discards it, as the system does for a stop with its
/// default action. pending_stops_linux.cc (signalfd) and
/// pending_stops_kqueue.cc (macOS, the BSDs); the build compiles one.
class PendingStops {
 public:
  explicit PendingStops(const sigset_t& stops);
  ~PendingStops();
  PendingStops(const PendingStops&) = delete;
  PendingStops& operator=(const PendingStops&) = delete;

  /// -1 where the system gave none.
  int descriptor() const { return descriptor_; }
  /// After the stops that had come were acted on: the descriptor is
  /// readable again only for another.
  void acted_on() const;

 private:
  int descriptor_;
};

#endif  // XORCALC_CONSOLE_PENDING_STOPS_H_
