/*
 * Forks a process and polls waitpid for its stops and its end.
 */
#include "tests/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "test_support/patience.h"

PlainChild::PlainChild(const std::function<void()>& start) : pid_(fork()) {
  if (pid_ == 0) {
    start();
    // Reached only if start returns; otherwise the child would run on as a second copy of the
    // test.
    _exit(127);
  }
}

PlainChild::~PlainChild() {
  if (ended_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> PlainChild::next_change(
    std::chrono::milliseconds patience) const {
  int status = 0;
  if (!eventually(
          [&] { return waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_; },
          patience)) {
    return std::nullopt;
  }
  // Unless stopped, the child is now reaped, and the destructor must not signal an ID the system
  // may reuse.
  ended_ = !WIFSTOPPED(status);
  return status;
}
