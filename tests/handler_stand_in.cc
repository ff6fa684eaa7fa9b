// Stands in for a library that a user loads into the program (LD_PRELOAD)
// and that, as it is loaded, handles a signal of its own: a profiler takes
// SIGPROF for its ticks, which must reach it; a terminal library SIGTTOU or
// SIGTTIN, with SA_RESTART. Built with XORCALC_FAULTS, its handler fails as
// XORCALC_FAULT says, as a library's bug or failed check does: `abort` (the
// default), `segv` (a write through a null pointer), `bus` (a read past a
// mapped file's end) or `trap` (a breakpoint).

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

#ifdef XORCALC_FAULTS
void fail() {
  const char* named = std::getenv("XORCALC_FAULT");
  const std::string_view fault = named != nullptr ? named : "abort";
  if (fault == "segv") {
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): the fault itself
    *static_cast<volatile int*>(nullptr) = 0;
  } else if (fault == "bus") {
    FILE* empty = std::tmpfile();
    const auto* mapped = static_cast<volatile char*>(
        mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(empty), 0));
    (void)*mapped;
  } else if (fault == "trap") {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("int3");
#elif defined(__aarch64__)
    asm volatile("brk #0");
#endif
  }
  std::abort();
}
#endif

extern "C" void handle(int /*signal*/) {
#ifdef XORCALC_FAULTS
  fail();
#endif
}

const bool kHandling = [] {
  struct sigaction action {};
  action.sa_handler = handle;
  action.sa_flags = SA_RESTART;
  return sigaction(XORCALC_HANDLED, &action, nullptr) == 0;
}();

}  // namespace
