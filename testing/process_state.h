#ifndef XORCALC_TESTING_PROCESS_STATE_H_
#define XORCALC_TESTING_PROCESS_STATE_H_

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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
/// nothing to read; false if it does not within `patience`.
inline bool wait_until_asleep(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (process_state(pid) != 'S') {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
  return true;
}

#endif  // XORCALC_TESTING_PROCESS_STATE_H_
