// Drives the built program as a person or another program would: at a
// terminal, through pipes, and on streams that fail.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iterator>
#include <string>
#include <string_view>

#include "console/expected_texts.h"

namespace {

using std::chrono::milliseconds;

/// How the program's standard streams are set up.
enum class Over {
  terminal,           // a pseudo-terminal in line mode, without echo
  echoing_terminal,   // the same, echoing what is typed, as a person's does
  pipes,              // a pipe each way
  nonblocking_pipes,  // the same, left non-blocking
  closed_input,       // no standard input at all; output to a pipe
  directory_input,    // a directory as standard input; output to a pipe
  full_output,        // input from a pipe; output to /dev/full
};

/// The program running in a child process, with the other ends of its
/// streams held by the test.
class Program {
 public:
  explicit Program(Over over, bool broken_pipe_ignored = false) {
    (void)std::signal(SIGPIPE, SIG_IGN);
    if (over == Over::terminal || over == Over::echoing_terminal) {
      // The POSIX calls, which the BSDs and macOS have as well as Linux.
      output_ = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(output_, 0);
      EXPECT_EQ(grantpt(output_), 0);
      EXPECT_EQ(unlockpt(output_), 0);
      terminal_ = open(ptsname(output_), O_RDWR | O_NOCTTY);
      // LF left as it is, and without echo the screen holds only what the
      // program wrote.
      termios modes = terminal_modes();
      modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      if (over == Over::terminal) modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      tcsetattr(terminal_, TCSANOW, &modes);
      modes_before_ = terminal_modes();
      pid_ = fork();
      if (pid_ == 0) {
        setsid();
        ioctl(terminal_, TIOCSCTTY, 0);  // the program's controlling terminal
        for (const int stream : {0, 1, 2}) dup2(terminal_, stream);
        close(terminal_);
        close(output_);
        start(broken_pipe_ignored);
      }
      input_ = dup(output_);
      return;
    }

    int to_program[2];
    int from_program[2];
    EXPECT_EQ(pipe(to_program), 0);
    EXPECT_EQ(pipe(from_program), 0);
    if (over == Over::nonblocking_pipes) {
      fcntl(to_program[0], F_SETFL, O_NONBLOCK);
      fcntl(from_program[1], F_SETFL, O_NONBLOCK);
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_program[0], 0);
      dup2(from_program[1], 1);
      if (over == Over::closed_input) close(0);
      if (over == Over::directory_input) dup2(open("/", O_RDONLY), 0);
      if (over == Over::full_output) dup2(open("/dev/full", O_WRONLY), 1);
      close(to_program[1]);
      close(from_program[0]);
      start(broken_pipe_ignored);
    }
    close(to_program[0]);
    close(from_program[1]);
    input_ = to_program[1];
    output_ = from_program[0];
  }

  ~Program() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(input_);
    close(output_);
    if (terminal_ >= 0) close(terminal_);
  }

  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void type(std::string_view keys) const {
    EXPECT_EQ(write(input_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  /// Types `keys` over and over, as a file without end would, until the
  /// program has ended or the time is up.
  void type_endlessly(std::string_view keys) {
    fcntl(input_, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!has_ended() && std::chrono::steady_clock::now() < deadline) {
      if (write(input_, keys.data(), keys.size()) < 0) usleep(1000);
    }
  }

  void close_input() {
    close(input_);
    input_ = -1;
  }

  void close_output() {
    close(output_);
    output_ = -1;
  }

  /// Everything that appears within `time`, stopping early once `expected`
  /// bytes have appeared.
  std::string screen(std::size_t expected, milliseconds time = kPatience) {
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (shown.size() < expected) {
      const auto left = std::chrono::duration_cast<milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readable(left)) break;
      char buffer[4096];
      const ssize_t got = read(output_, buffer, sizeof buffer);
      if (got <= 0) break;  // the program has closed its end of the pipe
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
  }

  /// True while the program is still running after a moment's wait, having
  /// written nothing more.
  bool waiting() {
    return screen(1, milliseconds(300)).empty() && !has_ended();
  }

  /// Whether the terminal's settings are now as they were before the program
  /// started (held open here, the terminal keeps them after it ends).
  void expect_terminal_as_before() const {
    const termios now = terminal_modes();
    EXPECT_EQ(now.c_iflag, modes_before_.c_iflag);
    EXPECT_EQ(now.c_oflag, modes_before_.c_oflag);
    EXPECT_EQ(now.c_cflag, modes_before_.c_cflag);
    EXPECT_EQ(now.c_lflag, modes_before_.c_lflag);
    EXPECT_TRUE(std::equal(std::begin(now.c_cc), std::end(now.c_cc),
                           std::begin(modes_before_.c_cc)));
  }

  void send(int signal) const { kill(pid_, signal); }

  /// How the program ended: "exit N" or "signal N", or "running" if it has
  /// not ended in time.
  std::string ending() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!has_ended() && std::chrono::steady_clock::now() < deadline) {
      usleep(10000);
    }
    if (!ended_) return "running";
    if (WIFEXITED(status_))
      return "exit " + std::to_string(WEXITSTATUS(status_));
    return "signal " + std::to_string(WTERMSIG(status_));
  }

 private:
  static constexpr milliseconds kPatience{10000};

  [[noreturn]] static void start(bool broken_pipe_ignored) {
    (void)std::signal(SIGPIPE, broken_pipe_ignored ? SIG_IGN : SIG_DFL);
    execl(XORCALC_PATH, XORCALC_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }

  /// Waits up to `time` for output. select(), since macOS's poll() does not
  /// wait on terminals.
  bool readable(milliseconds time) const {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(output_, &ready);
    timeval timeout{static_cast<time_t>(time.count() / 1000),
                    static_cast<suseconds_t>(time.count() % 1000 * 1000)};
    return select(output_ + 1, &ready, nullptr, nullptr, &timeout) > 0;
  }

  bool has_ended() {
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }

  termios terminal_modes() const {
    termios modes{};
    EXPECT_EQ(tcgetattr(terminal_, &modes), 0);
    return modes;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int terminal_ = -1;
  termios modes_before_{};
  bool ended_ = false;
  int status_ = 0;
};

const std::string kOpening =
    text(Message::banner) + text(Message::calculation_prompt);
const std::string kExhausted = kOpening + with_k(Message::result_line, "0") +
                               text(Message::choice_menu) +
                               text(Message::exit_prompt);

// The typical use: 12 34 00, Enter, 1, Enter, and one more Enter to leave.
void expect_typical_use(Over over) {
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
  EXPECT_EQ(program.ending(), "exit 0");
}

TEST(ProgramAtATerminal, ShowsEachPromptBeforeWaiting) {
  expect_typical_use(Over::terminal);
}

TEST(ProgramAtATerminal, EndsWithoutWaitingOnCtrlD) {
  Program program(Over::terminal);
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  program.type("\x04");
  const std::string rest = kExhausted.substr(kOpening.size());
  EXPECT_EQ(program.screen(rest.size()), rest);
  EXPECT_EQ(program.ending(), "exit 0");
}

// At a terminal that echoes, as a person's does: answers 1 and waits at the
// exit prompt. `typed_ahead` follows the answer before the prompt is shown.
void reach_the_exit_prompt(Program& program, std::string_view typed_ahead) {
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  program.type("0\n");
  const std::string results =
      "0\n" + with_k(Message::result_line, "0") + text(Message::choice_menu);
  EXPECT_EQ(program.screen(results.size()), results);
  const std::string answer = "1\n" + std::string(typed_ahead);
  program.type(answer);
  const std::string goodbye =
      answer + text(Message::farewell) + text(Message::exit_prompt);
  EXPECT_EQ(program.screen(goodbye.size()), goodbye);
}

TEST(ProgramAtATerminal, EndsOnASingleKeyAtTheExitPromptWithoutEchoingIt) {
  // q, Enter (a CR from the keyboard), and Ctrl-C, Ctrl-Z and Ctrl-\, which
  // are plain keys here.
  for (const std::string_view key : {"q", "\r", "\x03", "\x1a", "\x1c"}) {
    SCOPED_TRACE("key " + std::to_string(key[0]));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program, "");
    EXPECT_TRUE(program.waiting());
    program.type(key);
    EXPECT_EQ(program.ending(), "exit 0");
    EXPECT_EQ(program.screen(1, milliseconds(100)), "");
    program.expect_terminal_as_before();
  }
}

TEST(ProgramAtATerminal, TakesAKeyTypedAheadOfTheExitPrompt) {
  Program program(Over::echoing_terminal);
  reach_the_exit_prompt(program, "q");
  EXPECT_EQ(program.ending(), "exit 0");
  program.expect_terminal_as_before();
}

TEST(ProgramAtATerminal, PutsTheTerminalBackWhenASignalEndsTheWait) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program, "");
    EXPECT_TRUE(program.waiting());
    program.send(signal);
    EXPECT_EQ(program.ending(), "signal " + std::to_string(signal));
    program.expect_terminal_as_before();
  }
}

TEST(ProgramOverPipes, ShowsEachPromptBeforeWaiting) {
  expect_typical_use(Over::pipes);
}

TEST(ProgramOverPipes, WaitsOnStreamsLeftNonBlocking) {
  expect_typical_use(Over::nonblocking_pipes);
}

TEST(ProgramOverPipes, EndsWithoutWaitingWhenInputCloses) {
  Program program(Over::pipes);
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  program.close_input();
  EXPECT_EQ(program.screen(kExhausted.size() + 1),
            kExhausted.substr(kOpening.size()));
  EXPECT_EQ(program.ending(), "exit 0");
}

TEST(ProgramOnBrokenStreams, TakesUnreadableInputForExhausted) {
  for (const Over over : {Over::closed_input, Over::directory_input}) {
    Program program(over);
    EXPECT_EQ(program.screen(kExhausted.size() + 1), kExhausted);
    EXPECT_EQ(program.ending(), "exit 0");
  }
}

TEST(ProgramOnBrokenStreams, EndsPromptlyOnAFullDevice) {
  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full here (macOS and the BSDs)";
  close(full);
  Program program(Over::full_output);
  program.type_endlessly("0 2 ");
  EXPECT_EQ(program.ending(), "exit 0");
}

TEST(ProgramOnBrokenStreams, EndsPromptlyWhenItsReaderHasGone) {
  // As `xorcalc | head -c 10` with endless input, where the broken pipe's
  // signal is ignored, so that only the failed writes tell the program.
  Program program(Over::pipes, /*broken_pipe_ignored=*/true);
  EXPECT_FALSE(program.screen(10).empty());
  program.close_output();
  program.type_endlessly("0 2 ");
  EXPECT_EQ(program.ending(), "exit 0");
}

TEST(ProgramOverPipes, WaitsForASlowReaderOnOutputLeftNonBlocking) {
  // Far more output than the pipe holds, read only after a pause, so that
  // the program finds its output full again and again.
  constexpr int kCalculations = 10000;
  std::string input;
  std::string expected = text(Message::banner);
  for (int i = 0; i < kCalculations; ++i) {
    input += "1 0 2\n";
    expected += text(Message::calculation_prompt) +
                with_k(Message::running_line, "1") +
                with_k(Message::result_line, "1") + text(Message::choice_menu);
  }
  input += "0\n1\n";
  expected += text(Message::calculation_prompt) +
              with_k(Message::result_line, "0") + text(Message::choice_menu) +
              text(Message::farewell) + text(Message::exit_prompt);

  Program program(Over::nonblocking_pipes);
  program.type(input);  // fits into the input pipe whole
  program.close_input();
  usleep(200000);
  EXPECT_EQ(program.screen(expected.size() + 1), expected);
  EXPECT_EQ(program.ending(), "exit 0");
}

}  // namespace
