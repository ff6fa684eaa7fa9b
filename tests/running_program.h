#ifndef XORCALC_TESTS_RUNNING_PROGRAM_H_
#define XORCALC_TESTS_RUNNING_PROGRAM_H_

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/patience.h"
#include "tests/job_control_shell.h"

/// How the program's standard streams are set up.
enum class Over {
  terminal,              // a pseudo-terminal in line mode, without echo
  echoing_terminal,      // the same, echoing what is typed, as a person's does
  nonblocking_terminal,  // the echoing one, left non-blocking
  // The echoing one, but not the program's controlling terminal: the program
  // leads a session of its own, as setsid and su start it.
  terminal_of_another_session,
  // The same, but in a process group of that session whose parent has gone,
  // as a job that outlived its shell: orphaned, and not the session's leader.
  // Linux alone, where the test adopts it as a subreaper.
  terminal_of_an_orphaned_group,
  pipe_to_terminal,     // input from a pipe, output to the terminal
  pipes,                // a pipe each way
  nonblocking_pipes,    // the same, left non-blocking
  closed_input,         // no standard input at all; output to a pipe
  directory_input,      // a directory as standard input; output to a pipe
  full_output,          // input from a pipe; output to /dev/full
  size_limited_output,  // the same, output to a file under `ulimit -f 0`
  closed_output,        // the same, with no standard output at all
};

/// What whoever starts the program may have set for it.
struct Start {
  /// Another program to start in xorcalc's place, as a control.
  std::string program{};
  std::vector<std::string> arguments{};
  /// LC_ALL, LC_CTYPE and LANG, each unset where empty, and where the
  /// locales are (LOCPATH) when not the system's.
  std::string locale = "C";
  std::string ctype_locale{};
  std::string lang{};
  std::string locale_path{};
  /// A signal ignored, as `trap '' INT` or nohup leave it, or blocked.
  int ignored_signal = 0;
  int blocked_signal = 0;
  bool broken_pipe_ignored = false;
  /// The terminal's VMIN in line mode, as `stty min 0` sets it.
  int terminal_minimum = -1;
  /// How the terminal hands over what is typed: a line at a time, or each
  /// key as it comes, as `stty -icanon` and `stty raw` leave it.
  enum class Typed { lines, keys, raw_keys } typed = Typed::lines;
  /// At a terminal: started by a supervisor that pauses and resumes it, and
  /// that, unlike a shell, neither watches for its stops nor takes the
  /// terminal then.
  bool supervised = false;
  /// At a terminal: another process in the program's job, as `tee` in
  /// `xorcalc | tee log`, which sleeps until it is ended.
  bool companion = false;
  /// A library loaded into the program before its own code, as LD_PRELOAD
  /// loads a profiler, and more variables for it, NAME=VALUE each.
  std::string preloaded{};
  std::vector<std::string> environment{};
  /// At a terminal: what starts the program in the shell's job.
  enum class Launch {
    by_the_shell,
    // A script that an inner shell starts in a job of its own, in the
    // foreground, as `sh -c 'xorcalc; :'` typed there: the script waits
    // for the program and reports each change of its state. Once the inner
    // shell is ended, the script's job is orphaned, in the background.
    by_a_script_in_a_job_of_its_own,
    // A parent that leaves it at once, beside a process of the job that
    // stays, as `sh -c 'xorcalc & sleep 1' | sleep 100`: the program's
    // parent is then outside the session, and its job is not orphaned.
    // Linux alone, where the test adopts it as a subreaper.
    by_a_parent_that_leaves,
  } launch = Launch::by_the_shell;
  /// The stack limit, in KiB, as `ulimit -s` sets it. What the program
  /// starts with on its stack is then the same wherever the project lies:
  /// it is started from a path of fixed length, with no environment but the
  /// locale's and `environment_bytes` more, as a shell's (about 2 KB).
  rlim_t stack_kib = 0;
  std::size_t environment_bytes = 0;
  /// The limit of the address space, in KiB, as `ulimit -v` sets it.
  rlim_t address_space_kib = 0;
  /// Descriptors 3 to this one left open, as a long-running parent that
  /// does not close its own leaves them.
  int inherited_descriptors = 0;
};

/// Whether a process here may have descriptors up to `last` open, and room
/// beside them for what the dynamic loader opens.
bool descriptors_can_reach(int last);

/// Whether this system lets a process lower `resource` to `kib` KiB: macOS
/// refuses a limit below what the process already uses. Where it refuses, a
/// Program started with that limit ends at once with kLimitRefused.
bool limit_applies(int resource, rlim_t kib);
inline constexpr int kLimitRefused = 125;

/// Why a test of the program under `ulimit -s 16`, with `environment_bytes`
/// of environment, cannot run here, or nothing where it can: where this
/// system refuses the limit, or where not even a plain C program starts
/// under it. Where the program alone cannot start, the test runs, and
/// fails.
std::optional<std::string> why_16_kib_of_stack_cannot_be_tested(
    std::size_t environment_bytes);

/// Why a library cannot be loaded into the program here, as the stand-ins
/// are with LD_PRELOAD, or nothing where it can: only Linux's dynamic loader
/// takes them, and a program linked statically (against musl) has none.
std::optional<std::string> why_preloading_cannot_be_tested();

/// The program running in a child process, with the other ends of its
/// streams held by the test. At a terminal it runs as a job of a
/// JobControlShell; elsewhere as a PlainChild.
class Program {
 public:
  explicit Program(Over over, Start start = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void type(std::string_view keys) const;
  /// Types `keys` over and over, as a file without end would, until the
  /// program has ended or the time is up.
  void type_endlessly(std::string_view keys);
  void close_input();
  void close_output();
  /// At a terminal: closes its other end, as a closed window or a dropped
  /// connection does.
  void hang_up();

  /// Everything that appears within `time`, stopping early once `expected`
  /// bytes have appeared.
  std::string screen(std::size_t expected,
                     std::chrono::milliseconds time = kPatience) const;
  /// Once the program has ended: what it wrote that has not been read, and
  /// what it wrote to standard error (not at a terminal).
  std::string rest_of_screen() const;
  std::string errors() const;
  bool shows_on_a_terminal() const;

  /// True once the program sleeps in a call that waits (a read with no
  /// input, a write to a full pipe); false if it ends first.
  bool blocked();
  /// True once the program is blocked having written nothing more: it waits
  /// for input.
  bool waiting();

  /// Waits until the terminal hands over single keys, as the program sets
  /// it for the closing key; false if it never does.
  bool in_single_key_mode() const;
  termios terminal_modes() const;
  void set_terminal_modes(const termios& modes) const;
  /// The terminal's settings from before the program started.
  const termios& modes_before() const { return modes_before_; }
  /// Whether the terminal's settings are now `modes` (by default as they
  /// were before the program started; held open here, the terminal keeps
  /// them after it ends).
  void expect_terminal_modes(const termios& modes) const;
  void expect_terminal_as_before() const {
    expect_terminal_modes(modes_before_);
  }
  /// What the program left unread in the terminal's input queue, for
  /// whatever reads the terminal next.
  std::string left_unread() const;

  void send(int signal) const;
  /// Lowers or raises the running program's limit of open descriptors, as
  /// prlimit does; false where this system cannot (only Linux can).
  bool limit_open_descriptors(rlim_t limit) const;
  /// At a terminal: puts the stopped program back in the foreground and
  /// continues it.
  void continue_in_foreground() const { shell_->resume_in_foreground(); }
  /// The shell takes the terminal while the program runs on, which is then
  /// in the background, as `bg` leaves a job.
  void move_to_the_background() const { shell_->take_terminal(); }
  /// Launched by a script in a job of its own: ends the inner shell that
  /// started the script, as `kill -9` does, and the shell takes the terminal
  /// back.
  void end_the_inner_shell() const;

  /// How the program ended: "exit N" or "signal N", or "running" if it has
  /// not ended in time; at a terminal also "stopped N".
  std::string ending();

  /// The companion's state, as process_state() gives it.
  char companion_state();

 private:
  void start_over_pipes(Over over);
  void start_at_a_terminal(Over over);
  void start_in_a_new_session(Over over);
  void start_in_an_orphaned_group(Over over);
  void open_terminal(Over over);
  [[noreturn]] void launch(int reports) const;
  [[noreturn]] void exec() const;
  bool has_ended();

  Over over_;
  Start start_;
  std::string path_;  // the program's, as it is started
  std::unique_ptr<Child> child_;
  JobControlShell* shell_ = nullptr;  // the child's shell, at a terminal
  // The shell, where the program is not its job's own process.
  std::unique_ptr<Child> session_;
  int input_ = -1;
  int output_ = -1;
  int terminal_ = -1;
  int errors_ = -1;
  int companion_pipe_[2] = {-1, -1};
  pid_t companion_ = -1;
  termios modes_before_{};
  bool ended_ = false;
  int status_ = 0;
  /// A change that has_ended() saw, which ending() has yet to report.
  std::optional<int> unreported_change_;
};

/// Whether the program at a terminal, and a text for people anywhere, shows
/// UTF-8 under `start`'s locale: as `by_its_name`, or where the C library,
/// as musl does, takes every name but C and POSIX for UTF-8, by that.
bool shows_utf8(const Start& start, bool by_its_name);

/// The dialogue as a user meets it.
extern const std::string kOpening;    // the banner and the first prompt
extern const std::string kExhausted;  // all of it when input has ended

/// The typical use: 12 34 00, Enter, 1, Enter, and one more Enter to leave,
/// each prompt shown before the program waits, in GBK or in UTF-8.
void expect_typical_use(Program& program, bool utf8 = false);

/// At a terminal that echoes, as a person's does: answers 1 and reaches the
/// exit prompt, shown in GBK or in UTF-8.
void reach_the_exit_prompt(Program& program, bool utf8 = false);
/// The same, once the opening has been shown.
void answer_1_at_the_menu(Program& program, bool utf8 = false);

/// The key typed at the exit prompt ends the program with status 0,
/// unechoed, and the program then ends the prompt's line; the terminal is
/// left as it was, with nothing of the key for whatever reads it next.
void expect_ended_by(Program& program, std::string_view key);

/// A signal sent during the wait at the exit prompt ends the program with
/// that signal's status, once it has ended the prompt's line, and the
/// terminal is left as it was.
void expect_ended_by_signal(Program& program, int signal);

#endif  // XORCALC_TESTS_RUNNING_PROGRAM_H_
