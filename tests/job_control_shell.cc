#include "tests/job_control_shell.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "test_support/patience.h"
#include "test_support/readable.h"

namespace {

// What the shell reports once it has taken the terminal: no wait status.
constexpr int kTerminalTaken = -1;

}  // namespace

JobControlShell::JobControlShell(int terminal,
                                 const std::function<void()>& start_job,
                                 bool watches_stops) {
  int to_shell[2];
  int from_shell[2];
  EXPECT_EQ(pipe(to_shell), 0);
  EXPECT_EQ(pipe(from_shell), 0);
  shell_ = fork();
  if (shell_ == 0) {
    close(to_shell[1]);
    close(from_shell[0]);
    run(terminal, to_shell[0], from_shell[1], start_job, watches_stops);
  }
  close(to_shell[0]);
  close(from_shell[1]);
  to_shell_ = to_shell[1];
  from_shell_ = from_shell[0];
  EXPECT_TRUE(readable(from_shell_, kPatience));
  EXPECT_EQ(read(from_shell_, &job_, sizeof job_),
            static_cast<ssize_t>(sizeof job_));
}

JobControlShell::~JobControlShell() {
  kill(-job_, SIGKILL);  // the whole job, which may hold more processes
  close(to_shell_);      // which ends the shell
  close(from_shell_);
  waitpid(shell_, nullptr, 0);
}

std::optional<int> JobControlShell::next_change(
    std::chrono::milliseconds patience) const {
  int status = 0;
  if (!readable(from_shell_, patience) ||
      read(from_shell_, &status, sizeof status) != sizeof status) {
    return std::nullopt;
  }
  return status;
}

void JobControlShell::resume_in_foreground() const {
  EXPECT_EQ(write(to_shell_, "f", 1), 1);
}

void JobControlShell::take_terminal() const {
  EXPECT_EQ(write(to_shell_, "b", 1), 1);
  EXPECT_EQ(next_change(kPatience), kTerminalTaken);
}

// The shell reports the job's process ID, then each change of its state, and
// takes the test's word `f` for `fg` and `b` for taking the terminal back.
void JobControlShell::run(int terminal, int commands, int reports,
                          const std::function<void()>& start_job,
                          bool watches_stops) {
  setsid();
  ioctl(terminal, TIOCSCTTY, 0);
  // As a shell does, so that it may take the terminal back while the job is
  // stopped; the job gets the default actions again.
  for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP}) {
    (void)std::signal(signal, SIG_IGN);
  }
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(terminal, getpid());
    for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP}) {
      (void)std::signal(signal, SIG_DFL);
    }
    for (const int stream : {0, 1, 2}) dup2(terminal, stream);
    close(terminal);
    close(commands);
    close(reports);
    start_job();
    _exit(127);
  }
  setpgid(job, job);
  if (write(reports, &job, sizeof job) < 0) _exit(1);
  fcntl(commands, F_SETFL, O_NONBLOCK);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WNOHANG | (watches_stops ? WUNTRACED : 0)) ==
        job) {
      // Taken back first, so that what the test does next finds it taken.
      tcsetpgrp(terminal, getpgrp());
      if (write(reports, &status, sizeof status) < 0) _exit(1);
    }
    char command = 0;
    const ssize_t got = read(commands, &command, 1);
    // Only once the test is done with the terminal: macOS revokes every
    // descriptor to it when the session's leader ends.
    if (got == 0) _exit(0);
    if (got == 1 && command == 'f') {
      tcsetpgrp(terminal, job);
      kill(-job, SIGCONT);
    }
    if (got == 1 && command == 'b') {
      tcsetpgrp(terminal, getpgrp());
      if (write(reports, &kTerminalTaken, sizeof kTerminalTaken) < 0) _exit(1);
    }
    usleep(1000);
  }
}
