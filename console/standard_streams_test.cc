#include "console/standard_streams.h"

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

void on_alarm(int /*signal*/) {}

// Runs `body` in a child whose standard input and output are pipes held by
// the test, with a timer signal that interrupts blocked calls every 10 ms.
// `parent` talks to the child through the pipes' other ends; the test
// passes when `body` returns true.
template <typename Body, typename Parent>
void expect_in_interrupted_child(Body body, Parent parent) {
  int to_child[2];
  int from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[1]);
    close(from_child[0]);
    struct sigaction action {};
    action.sa_handler = on_alarm;  // and no SA_RESTART: calls fail with EINTR
    sigaction(SIGALRM, &action, nullptr);
    const itimerval every_10_ms{{0, 10000}, {0, 10000}};
    setitimer(ITIMER_REAL, &every_10_ms, nullptr);
    _exit(body() ? 0 : 1);
  }
  close(to_child[0]);
  close(from_child[1]);
  (void)std::signal(SIGPIPE, SIG_IGN);  // a child that gave up fails the test
  parent(to_child[1], from_child[0]);
  close(to_child[1]);
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StandardStreams, ReadsInterruptedBySignalsAreRetried) {
  expect_in_interrupted_child(
      [] {
        StandardStreams streams;
        char buffer[16];
        const std::size_t got = streams.read(buffer, sizeof buffer);
        return std::string(buffer, got) == "12 34\n";
      },
      [](int to_child, int /*from_child*/) {
        usleep(100000);  // long enough for several interruptions
        EXPECT_EQ(write(to_child, "12 34\n", 6), 6);
      });
}

TEST(StandardStreams, WritesInterruptedBySignalsAreCompleted) {
  static const std::string kLarge(1 << 20, 'k');  // far more than a pipe holds
  expect_in_interrupted_child(
      [] { return StandardStreams().write(kLarge); },
      [](int /*to_child*/, int from_child) {
        usleep(100000);
        std::string received;
        char buffer[65536];
        for (ssize_t got = 0;
             (got = read(from_child, buffer, sizeof buffer)) > 0;) {
          received.append(buffer, static_cast<std::size_t>(got));
        }
        EXPECT_EQ(received, kLarge);
      });
}

}  // namespace
