// Drives the built program as a person would, at a terminal and through
// pipes, and checks what is on the screen at each moment.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>

#include "console/messages.h"

namespace {

using std::chrono::milliseconds;

std::string text(Message message) { return std::string(message_text(message)); }

std::string with_k(Message message, const std::string& k) {
  std::string line = text(message);
  return line.replace(line.find("%x"), 2, k);
}

/// The program running in a child process, with its input and output held
/// by the test.
class Program {
 public:
  enum class Over { terminal, pipes };

  explicit Program(Over over) {
    (void)std::signal(SIGPIPE, SIG_IGN);
    if (over == Over::terminal) {
      pid_ = forkpty(&output_, nullptr, nullptr, nullptr);
      if (pid_ == 0) {
        // Line mode as a person types, but without echo, so that the screen
        // holds only what the program wrote, and LF left as it is.
        termios modes{};
        tcgetattr(0, &modes);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(0, TCSANOW, &modes);
        start();
      }
      input_ = output_;
    } else {
      int to_program[2];
      int from_program[2];
      EXPECT_EQ(pipe(to_program), 0);
      EXPECT_EQ(pipe(from_program), 0);
      pid_ = fork();
      if (pid_ == 0) {
        dup2(to_program[0], 0);
        dup2(from_program[1], 1);
        close(to_program[1]);
        close(from_program[0]);
        start();
      }
      close(to_program[0]);
      close(from_program[1]);
      input_ = to_program[1];
      output_ = from_program[0];
    }
  }

  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ != output_) close(input_);
    close(output_);
  }

  void type(std::string_view keys) const {
    EXPECT_EQ(write(input_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  void close_input() {
    close(input_);
    input_ = output_;
  }

  /// Everything that appears on the screen within `time`, stopping early
  /// once `expected` bytes have appeared.
  std::string screen(std::size_t expected, milliseconds time = kPatience) {
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (shown.size() < expected) {
      const auto left = std::chrono::duration_cast<milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{output_, POLLIN, 0};
      if (left.count() <= 0 ||
          poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        break;
      char buffer[4096];
      const ssize_t got = read(output_, buffer, sizeof buffer);
      if (got <= 0) break;  // a terminal reports EIO once the program is gone
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
  }

  /// True while the program is still running after a moment's wait.
  bool waiting() {
    if (!screen(1, milliseconds(300)).empty()) return false;
    return waitpid(pid_, nullptr, WNOHANG) == 0;
  }

  /// The exit status, or -1 if the program has not ended in time.
  int exit_status() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  static constexpr milliseconds kPatience{10000};

  [[noreturn]] static void start() {
    (void)std::signal(SIGPIPE, SIG_DFL);
    execl(XORCALC_PATH, XORCALC_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool exited_ = false;
};

const std::string kOpening =
    text(Message::banner) + text(Message::calculation_prompt);

// The typical use: 12 34 00, Enter, 1, Enter, and one more Enter to leave.
void expect_typical_use(Program::Over over) {
  Program program(over);
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  EXPECT_TRUE(program.waiting());

  program.type("12 34 00\n");
  const std::string results = with_k(Message::running_line, "12") +
                              with_k(Message::running_line, "26") +
                              with_k(Message::result_line, "26") +
                              text(Message::choice_menu);
  EXPECT_EQ(program.screen(results.size()), results);
  EXPECT_TRUE(program.waiting());

  program.type("1\n");
  const std::string goodbye =
      text(Message::farewell) + text(Message::exit_prompt);
  EXPECT_EQ(program.screen(goodbye.size()), goodbye);
  EXPECT_TRUE(program.waiting());

  program.type("\n");
  EXPECT_EQ(program.exit_status(), 0);
}

// End of input at the first prompt runs the dialogue to its end at once.
void expect_end_at_first_prompt(Program::Over over) {
  Program program(over);
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  if (over == Program::Over::terminal) {
    program.type("\x04");  // Ctrl-D
  } else {
    program.close_input();
  }
  const std::string rest = with_k(Message::result_line, "0") +
                           text(Message::choice_menu) +
                           text(Message::exit_prompt);
  EXPECT_EQ(program.screen(rest.size() + 1), rest);
  EXPECT_EQ(program.exit_status(), 0);
}

TEST(ProgramAtATerminal, ShowsEachPromptBeforeWaiting) {
  expect_typical_use(Program::Over::terminal);
}

TEST(ProgramAtATerminal, EndsWithoutWaitingOnCtrlD) {
  expect_end_at_first_prompt(Program::Over::terminal);
}

TEST(ProgramOverPipes, ShowsEachPromptBeforeWaiting) {
  expect_typical_use(Program::Over::pipes);
}

TEST(ProgramOverPipes, EndsWithoutWaitingWhenInputCloses) {
  expect_end_at_first_prompt(Program::Over::pipes);
}

}  // namespace
