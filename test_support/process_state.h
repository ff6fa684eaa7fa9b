#ifndef XORCALC_TEST_SUPPORT_PROCESS_STATE_H_
#define XORCALC_TEST_SUPPORT_PROCESS_STATE_H_

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support/patience.h"

/// A process's state as the system reports it: R running, S asleep in a
/// call that waits, T stopped, Z ended; from /proc where there is one (Linux),
/// else from ps (macOS, the BSDs).
inline char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (stat) {
    const std::string line(std::istreambuf_iterator<char>(stat), {});
    const std::size_t name_end = line.rfind(')');
    return name_end + 2 < line.size() ? line[name_end + 2] : '?';
  }
  const std::string command = "ps -o state= -p " + std::to_string(pid);
  FILE* ps =
      popen(command.c_str(), "r");  // NOLINT(cert-env33-c): a fixed command
  if (ps == nullptr) return '?';
  const int state = std::fgetc(ps);
  pclose(ps);
  return state == EOF ? 'Z' : static_cast<char>(state);
}

/// Waits until the process sleeps in a call that waits, such as a read with
/// nothing to read; false if it does not within the patience.
inline bool wait_until_asleep(pid_t pid) {
  return eventually([pid] { return process_state(pid) == 'S'; });
}

#endif  // XORCALC_TEST_SUPPORT_PROCESS_STATE_H_
