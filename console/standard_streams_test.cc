#include "console/standard_streams.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "test_support/child.h"
#include "test_support/converted.h"
#include "test_support/process_state.h"

namespace {

// The child's end of a pipe that tells the test each interruption.
int acknowledgements = -1;

void acknowledge(int /*signal*/) {
  if (write(acknowledgements, "!", 1) != 1) _exit(2);
}

// Runs `body` in a child whose standard input and output are pipes held by
// the test; the test passes when `body` returns true. `parent` talks to the
// child through the pipes' other ends, and calls `interrupt` to interrupt
// the call the child sleeps in with a signal whose handler has no
// SA_RESTART, so that the call fails with EINTR or returns short.
template <typename Body, typename Parent>
void expect_in_interrupted_child(Body body, Parent parent) {
  int to_child[2];
  int from_child[2];
  int acknowledged[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  ASSERT_EQ(pipe(acknowledged), 0);
  const PlainChild child([&] {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[1]);
    close(from_child[0]);
    close(acknowledged[0]);
    acknowledgements = acknowledged[1];
    struct sigaction action {};
    action.sa_handler = acknowledge;
    sigaction(SIGALRM, &action, nullptr);
    _exit(body() ? 0 : 1);
  });
  close(to_child[0]);
  close(from_child[1]);
  close(acknowledged[1]);
  (void)std::signal(SIGPIPE, SIG_IGN);  // a child that gave up fails the test
  const auto interrupt = [&] {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(wait_until_asleep(child.pid()));
      kill(child.pid(), SIGALRM);
      char seen = 0;
      ASSERT_EQ(read(acknowledged[0], &seen, 1), 1);
    }
  };
  parent(to_child[1], from_child[0], interrupt);
  close(to_child[1]);
  close(from_child[0]);
  close(acknowledged[0]);
  const std::optional<int> status = child.next_change(kPatience);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(StandardStreams, ReadsInterruptedBySignalsAreRetried) {
  expect_in_interrupted_child(
      [] {
        StandardStreams streams;
        char buffer[16];
        const std::size_t got = streams.read(buffer, sizeof buffer);
        return std::string(buffer, got) == "12 34\n";
      },
      [](int to_child, int /*from_child*/, const auto& interrupt) {
        interrupt();
        EXPECT_EQ(write(to_child, "12 34\n", 6), 6);
      });
}

// All that the child writes, once it has been interrupted.
std::string everything_written(int from_child, const auto& interrupt) {
  interrupt();
  std::string received;
  char buffer[65536];
  for (ssize_t got = 0; (got = read(from_child, buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(got));
  }
  return received;
}

TEST(StandardStreams, WritesInterruptedBySignalsAreCompleted) {
  static const std::string kLarge(1 << 20, 'k');  // far more than a pipe holds
  expect_in_interrupted_child(
      [] { return StandardStreams().write(kLarge); },
      [](int /*to_child*/, int from_child, const auto& interrupt) {
        EXPECT_EQ(everything_written(from_child, interrupt), kLarge);
      });
}

TEST(StandardStreams, WritesForAUtf8TerminalInWholeCharacters) {
  // More than one write hands over, so that it goes in parts, one of them
  // ending inside a character: 作 after a space.
  static const std::string kGbk = " " + [] {
    std::string pairs;
    for (std::size_t i = 0; i < kMostAtOnce; ++i) pairs += "\xD7\xF7";
    return pairs;
  }();
  expect_in_interrupted_child(
      [] {
        return StandardStreams::write_to({1, false, true}, kGbk);
      },
      [](int /*to_child*/, int from_child, const auto& interrupt) {
        EXPECT_EQ(everything_written(from_child, interrupt), gbk_as_utf8(kGbk));
      });
}

}  // namespace
