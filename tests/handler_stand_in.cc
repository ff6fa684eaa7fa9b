// Stands in for a library that a user loads into the program (LD_PRELOAD)
// and that, as it is loaded, handles a signal of its own: a profiler takes
// SIGPROF for its ticks, which must reach it; a terminal library SIGTTOU,
// with SA_RESTART. Built with XORCALC_ABORTS, its handler aborts, as a
// library's failed check does.

#include <csignal>
#include <cstdlib>

namespace {

extern "C" void handle(int /*signal*/) {
#ifdef XORCALC_ABORTS
  std::abort();
#endif
}

const bool kHandling = [] {
  struct sigaction action {};
  action.sa_handler = handle;
  action.sa_flags = SA_RESTART;
  return sigaction(XORCALC_HANDLED, &action, nullptr) == 0;
}();

}  // namespace
