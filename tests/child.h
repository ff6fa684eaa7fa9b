#ifndef XORCALC_TESTS_CHILD_H_
#define XORCALC_TESTS_CHILD_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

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
  explicit PlainChild(const std::function<void()>& start);
  /// Ends the process, if it still runs, and reaps it.
  ~PlainChild() override;
  PlainChild(const PlainChild&) = delete;
  PlainChild& operator=(const PlainChild&) = delete;

  pid_t pid() const override { return pid_; }
  std::optional<int> next_change(
      std::chrono::milliseconds patience) const override;

 private:
  pid_t pid_ = -1;
  mutable bool ended_ = false;
};

#endif  // XORCALC_TESTS_CHILD_H_
