// Drives the built program as a person or another program would: at a
// terminal, through pipes, and on streams that fail.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

#include "testing/expected_texts.h"

namespace {

using std::chrono::milliseconds;

/// How the program's standard streams are set up.
enum class Over {
  terminal,              // a pseudo-terminal in line mode, without echo
  echoing_terminal,      // the same, echoing what is typed, as a person's does
  nonblocking_terminal,  // the echoing one, left non-blocking
  pipes,                 // a pipe each way
  nonblocking_pipes,     // the same, left non-blocking
  closed_input,          // no standard input at all; output to a pipe
  directory_input,       // a directory as standard input; output to a pipe
  full_output,           // input from a pipe; output to /dev/full
};

/// What a terminal shows for a status that waitpid reported.
std::string described(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFSTOPPED(status)) return "stopped " + std::to_string(WSTOPSIG(status));
  return "status " + std::to_string(status);
}

/// The program running in a child process, with the other ends of its
/// streams held by the test.
///
/// At a terminal it runs as a job of a small job-control shell: a child of
/// the test that leads a session of its own, whose controlling terminal is
/// the pseudo-terminal, and that puts the program's process group in the
/// foreground. The shell reports each change of the program's state (stop,
/// end) to the test, and on the test's word puts a stopped program back in
/// the foreground and continues it, as `fg` does.
class Program {
 public:
  explicit Program(Over over, bool broken_pipe_ignored = false) {
    (void)std::signal(SIGPIPE, SIG_IGN);
    if (over == Over::terminal || over == Over::echoing_terminal ||
        over == Over::nonblocking_terminal) {
      start_at_a_terminal(over);
    } else {
      start_over_pipes(over, broken_pipe_ignored);
    }
  }

  ~Program() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      if (shell_ < 0) waitpid(pid_, nullptr, 0);
    }
    close(input_);
    close(output_);
    if (terminal_ >= 0) close(terminal_);
    if (shell_ > 0) {
      close(to_shell_);  // which ends the shell
      close(from_shell_);
      waitpid(shell_, nullptr, 0);
    }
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
  std::string screen(std::size_t expected,
                     milliseconds time = kPatience) const {
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (shown.size() < expected) {
      const auto left = std::chrono::duration_cast<milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readable(output_, left)) break;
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

  /// Waits until the terminal hands over single keys, as the program sets
  /// it for the closing key; false if it never does.
  bool in_single_key_mode() const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while ((terminal_modes().c_lflag & ICANON) != 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      usleep(1000);
    }
    return true;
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

  /// What the program left unread in the terminal's input queue, for
  /// whatever reads the terminal next.
  std::string left_unread() const {
    termios raw = terminal_modes();
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(terminal_, TCSANOW, &raw);
    std::string left;
    char buffer[64];
    for (ssize_t got = 0; (got = read(terminal_, buffer, sizeof buffer)) > 0;) {
      left.append(buffer, static_cast<std::size_t>(got));
    }
    tcsetattr(terminal_, TCSANOW, &modes_before_);
    return left;
  }

  void send(int signal) const { kill(pid_, signal); }

  /// Puts the stopped program back in the foreground and continues it.
  void continue_in_foreground() const {
    EXPECT_EQ(write(to_shell_, "f", 1), 1);
  }

  /// How the program ended: "exit N" or "signal N", or "running" if it has
  /// not ended in time; at a terminal also "stopped N".
  std::string ending() {
    if (shell_ > 0) return next_change();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!has_ended() && std::chrono::steady_clock::now() < deadline) {
      usleep(10000);
    }
    return ended_ ? described(status_) : "running";
  }

 private:
  static constexpr milliseconds kPatience{10000};

  void start_over_pipes(Over over, bool broken_pipe_ignored) {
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

  void start_at_a_terminal(Over over) {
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
    if (over == Over::nonblocking_terminal)
      fcntl(terminal_, F_SETFL, O_NONBLOCK);
    modes_before_ = terminal_modes();
    input_ = dup(output_);

    int to_shell[2];
    int from_shell[2];
    EXPECT_EQ(pipe(to_shell), 0);
    EXPECT_EQ(pipe(from_shell), 0);
    shell_ = fork();
    if (shell_ == 0) {
      close(to_shell[1]);
      close(from_shell[0]);
      close(output_);
      close(input_);
      run_shell(to_shell[0], from_shell[1]);
    }
    close(to_shell[0]);
    close(from_shell[1]);
    to_shell_ = to_shell[1];
    from_shell_ = from_shell[0];
    EXPECT_TRUE(readable(from_shell_, kPatience));
    EXPECT_EQ(read(from_shell_, &pid_, sizeof pid_),
              static_cast<ssize_t>(sizeof pid_));
  }

  /// The job-control shell: it reports the program's process ID, then each
  /// change of its state, and takes the test's word `f` for `fg`.
  [[noreturn]] void run_shell(int commands, int reports) const {
    setsid();
    ioctl(terminal_, TIOCSCTTY, 0);
    // As a shell does, so that it may take the terminal back while the
    // program is stopped; the program gets the default actions again.
    for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP}) {
      (void)std::signal(signal, SIG_IGN);
    }
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      tcsetpgrp(terminal_, getpid());
      for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP}) {
        (void)std::signal(signal, SIG_DFL);
      }
      const rlimit no_core{0, 0};  // SIGQUIT's default action dumps core
      setrlimit(RLIMIT_CORE, &no_core);
      for (const int stream : {0, 1, 2}) dup2(terminal_, stream);
      close(terminal_);
      close(commands);
      close(reports);
      start(/*broken_pipe_ignored=*/false);
    }
    setpgid(program, program);
    if (write(reports, &program, sizeof program) < 0) _exit(1);
    fcntl(commands, F_SETFL, O_NONBLOCK);
    for (;;) {
      int status = 0;
      if (waitpid(program, &status, WNOHANG | WUNTRACED) == program) {
        if (write(reports, &status, sizeof status) < 0) _exit(1);
        if (!WIFSTOPPED(status)) _exit(0);
        tcsetpgrp(terminal_, getpgrp());
      }
      char command = 0;
      const ssize_t got = read(commands, &command, 1);
      if (got == 0) _exit(0);  // the test has gone
      if (got == 1 && command == 'f') {
        tcsetpgrp(terminal_, program);
        kill(program, SIGCONT);
      }
      usleep(1000);
    }
  }

  /// The shell's next report: how the program stopped or ended.
  std::string next_change() {
    if (ended_) return described(status_);
    int status = 0;
    if (!readable(from_shell_, kPatience) ||
        read(from_shell_, &status, sizeof status) != sizeof status) {
      return "running";
    }
    ended_ = !WIFSTOPPED(status);
    status_ = status;
    return described(status);
  }

  [[noreturn]] static void start(bool broken_pipe_ignored) {
    (void)std::signal(SIGPIPE, broken_pipe_ignored ? SIG_IGN : SIG_DFL);
    execl(XORCALC_PATH, XORCALC_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }

  /// Waits up to `time` for `descriptor` to have something to read.
  /// select(), since macOS's poll() does not wait on terminals.
  static bool readable(int descriptor, milliseconds time) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(descriptor, &ready);
    timeval timeout{static_cast<time_t>(time.count() / 1000),
                    static_cast<suseconds_t>(time.count() % 1000 * 1000)};
    return select(descriptor + 1, &ready, nullptr, nullptr, &timeout) > 0;
  }

  bool has_ended() {
    if (ended_) return true;
    if (shell_ > 0) {
      if (readable(from_shell_, milliseconds(0))) next_change();
    } else if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = true;
    }
    return ended_;
  }

  termios terminal_modes() const {
    termios modes{};
    EXPECT_EQ(tcgetattr(terminal_, &modes), 0);
    return modes;
  }

  pid_t pid_ = -1;
  pid_t shell_ = -1;
  int input_ = -1;
  int output_ = -1;
  int terminal_ = -1;
  int to_shell_ = -1;
  int from_shell_ = -1;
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

// At a terminal that echoes, as a person's does: answers 1 and reaches the
// exit prompt. `typed_ahead` follows the answer before the prompt is shown.
void reach_the_exit_prompt(Program& program, std::string_view typed_ahead) {
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  program.type("0\n");
  const std::string results =
      "0\n" + with_k(Message::result_line, "0") + text(Message::choice_menu);
  EXPECT_EQ(program.screen(results.size()), results);
  const std::string answer = "1\n" + std::string(typed_ahead);
  program.type(answer);
  // A key typed ahead ends the program at once, and with it the line.
  const std::string goodbye = answer + text(Message::farewell) +
                              text(Message::exit_prompt) +
                              (typed_ahead.empty() ? "" : "\n");
  EXPECT_EQ(program.screen(goodbye.size()), goodbye);
}

// The key typed at the exit prompt ends the program with status 0, unechoed,
// and the program then ends the prompt's line; the terminal is left as it was,
// with nothing of the key for whatever reads the terminal next.
void expect_ended_by(Program& program, std::string_view key) {
  EXPECT_TRUE(program.in_single_key_mode());
  program.type(key);
  EXPECT_EQ(program.ending(), "exit 0");
  EXPECT_EQ(program.screen(2, milliseconds(100)), "\n");
  program.expect_terminal_as_before();
  EXPECT_EQ(program.left_unread(), "");
}

TEST(ProgramAtATerminal, EndsOnASingleKeyAtTheExitPromptWithoutEchoingIt) {
  const std::string_view keys[] = {
      "q",
      "\r",  // Enter, which the keyboard sends as CR
      // The signal keys Ctrl-C, Ctrl-Z and Ctrl-\, and the flow control
      // keys Ctrl-S and Ctrl-Q, are plain keys here.
      "\x03", "\x1a", "\x1c", "\x13", "\x11",
      // Keys that send an escape sequence: the up arrow, F5, Page Down.
      "\x1b[A", "\x1b[15~", "\x1b[6~"};
  for (const std::string_view key : keys) {
    SCOPED_TRACE("key " + testing::PrintToString(std::string(key)));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program, "");
    expect_ended_by(program, key);
  }
}

TEST(ProgramAtATerminal, EndsOnASingleKeyAtATerminalLeftNonBlocking) {
  Program program(Over::nonblocking_terminal);
  reach_the_exit_prompt(program, "");
  expect_ended_by(program, "q");
}

TEST(ProgramAtATerminal, TakesAKeyTypedAheadOfTheExitPrompt) {
  Program program(Over::echoing_terminal);
  reach_the_exit_prompt(program, "q");
  EXPECT_EQ(program.ending(), "exit 0");
  program.expect_terminal_as_before();
}

TEST(ProgramAtATerminal, PutsTheTerminalBackWhenASignalEndsTheWait) {
  for (const int signal :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program, "");
    EXPECT_TRUE(program.in_single_key_mode());
    program.send(signal);
    EXPECT_EQ(program.ending(), "signal " + std::to_string(signal));
    program.expect_terminal_as_before();
  }
}

// Stopped at the exit prompt, as Ctrl-Z at a shell's terminal does.
void stop_at_the_exit_prompt(Program& program) {
  reach_the_exit_prompt(program, "");
  EXPECT_TRUE(program.in_single_key_mode());
  program.send(SIGTSTP);
  EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTSTP));
  program.expect_terminal_as_before();
}

TEST(ProgramAtATerminal,
     PutsTheTerminalBackWhileStoppedAndWaitsOnOnceContinued) {
  Program program(Over::echoing_terminal);
  stop_at_the_exit_prompt(program);
  program.continue_in_foreground();
  expect_ended_by(program, "q");
}

TEST(ProgramAtATerminal, StopsAgainInLineModeWhenContinuedInTheBackground) {
  // As `bg` does: continued while the shell keeps the terminal, its read
  // stops it again (SIGTTIN), with the terminal as before, until it is in
  // the foreground again.
  Program program(Over::echoing_terminal);
  stop_at_the_exit_prompt(program);
  program.send(SIGCONT);
  EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTTIN));
  program.expect_terminal_as_before();
  program.continue_in_foreground();
  expect_ended_by(program, "q");
}

TEST(ProgramAtATerminal, EndsWhenTerminatedWhileStopped) {
  // As a shell ends a stopped job: SIGTERM, then SIGCONT.
  Program program(Over::echoing_terminal);
  stop_at_the_exit_prompt(program);
  program.send(SIGTERM);
  program.send(SIGCONT);
  EXPECT_EQ(program.ending(), "signal " + std::to_string(SIGTERM));
  program.expect_terminal_as_before();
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
  if (full < 0) {
    GTEST_SKIP() << "/dev/full cannot be written here (macOS has none)";
  }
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
