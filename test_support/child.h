#ifndef XORCALC_TEST_SUPPORT_CHILD_H_
#define XORCALC_TEST_SUPPORT_CHILD_H_

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>

#include "test_support/patience.h"

/// A process that a test started, as the test follows it: its ID and each
/// change of its state.
class Child {
 public:
  virtual ~Child() = default;

  virtual pid_t pid() const = 0;

  /// The process's next change of state, as waitpid reports it (stopped or
  /// ended), or nothing if none comes within `patience`.
  virtual std::optional<int> next_change(
      std::chrono::milliseconds patience) const = 0;
};

/// A child process of the test's own. `start` runs in it and starts the
/// program there.
class PlainChild final : public Child {
 public:
  explicit PlainChild(const std::function<void()>& start) : pid_(fork()) {
    if (pid_ == 0) {
      start();
      _exit(127);
    }
  }
  /// A process that has become the test's child, as one does whose parent
  /// ends while the test is a subreaper (Linux).
  struct Adopted {
    pid_t pid;
  };
  explicit PlainChild(Adopted adopted) : pid_(adopted.pid) {}
  /// Ends the process, if it still runs, and reaps it.
  ~PlainChild() override {
    if (ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  PlainChild(const PlainChild&) = delete;
  PlainChild& operator=(const PlainChild&) = delete;

  pid_t pid() const override { return pid_; }
  std::optional<int> next_change(
      std::chrono::milliseconds patience) const override {
    int status = 0;
    if (!eventually(
            [&] { return waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_; },
            patience)) {
      return std::nullopt;
    }
    ended_ = !WIFSTOPPED(status);
    return status;
  }

 private:
  pid_t pid_ = -1;
  mutable bool ended_ = false;
};

#endif  // XORCALC_TEST_SUPPORT_CHILD_H_
