#ifndef XORCALC_TESTS_JOB_CONTROL_SHELL_H_
#define XORCALC_TESTS_JOB_CONTROL_SHELL_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

#include "test_support/child.h"

/// Stands in for an interactive shell with job control, such as bash, for
/// the tests that run the program at a terminal. In a child process it leads
/// a session whose controlling terminal is the test's pseudo-terminal,
/// starts the program as a job in the foreground, takes the terminal back
/// whenever the job stops or ends, reports each change of the job's state,
/// and on the test's word puts the job back in the foreground, as `fg`
/// does. It ends when the test does.
class JobControlShell final : public Child {
 public:
  /// `start_job` runs in the job's process, with the terminal as its three
  /// standard streams, and starts the program there. Without
  /// `watches_stops` it stands in for a supervisor instead: it reports only
  /// the job's end, and leaves the terminal to the job throughout.
  JobControlShell(int terminal, const std::function<void()>& start_job,
                  bool watches_stops = true);
  /// Ends every process of the job, if any still runs, and the shell.
  ~JobControlShell() override;
  JobControlShell(const JobControlShell&) = delete;
  JobControlShell& operator=(const JobControlShell&) = delete;

  /// The job's.
  pid_t pid() const override { return job_; }
  std::optional<int> next_change(
      std::chrono::milliseconds patience) const override;

  /// As `fg`: gives the stopped job the terminal and continues it.
  void resume_in_foreground() const;
  /// Takes the terminal back while the job runs on, in the background.
  void take_terminal() const;

 private:
  [[noreturn]] static void run(int terminal, int commands, int reports,
                               const std::function<void()>& start_job,
                               bool watches_stops);

  pid_t shell_ = -1;
  pid_t job_ = -1;
  int to_shell_ = -1;
  int from_shell_ = -1;
};

#endif  // XORCALC_TESTS_JOB_CONTROL_SHELL_H_
