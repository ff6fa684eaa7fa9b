// Stands in for a profiler that a user loads into the program (LD_PRELOAD):
// as it is loaded, it takes SIGPROF for its ticks, which must reach it.

#include <csignal>

namespace {

extern "C" void tick(int /*signal*/) {}

const bool kTicking = [] {
  struct sigaction action {};
  action.sa_handler = tick;
  action.sa_flags = SA_RESTART;
  return sigaction(SIGPROF, &action, nullptr) == 0;
}();

}  // namespace
