#include "tests/running_program.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "test_support/converted.h"
#include "test_support/expected_texts.h"
#include "test_support/process_state.h"
#include "test_support/readable.h"

// Declared here for macOS, which declares it nowhere.
extern "C" char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

/// What a terminal shows for a status that waitpid reported.
std::string described(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFSTOPPED(status)) return "stopped " + std::to_string(WSTOPSIG(status));
  return "status " + std::to_string(status);
}

/// Sets a limit, soft and hard, in KiB; false where the system refuses it.
bool set_limit(int resource, rlim_t kib) {
  // Lowers the hard limit too, which an unprivileged process cannot raise again, so this belongs
  // in a child about to exec or exit. 16 KiB becomes 16384 bytes.
  const rlimit limit{kib * 1024, kib * 1024};
  return setrlimit(resource, &limit) == 0;
}

/// The program at a path of fixed length: a link in a folder of the tests'
/// own, removed when they end.
const std::string& program_at_a_fixed_path() {
  // Made on the first call and removed by its destructor when the test process exits normally. A
  // forked child that leaves by _exit or execv runs no destructors, so the link stays for the
  // parent.
  static const struct Link {
    Link() {
      // mkdtemp replaces the X's in place, hence a writable array. The finished path has 27
      // characters wherever the program was built, so its share of a limited stack stays the same.
      char made[] = "/tmp/xorcalc-XXXXXX";
      EXPECT_NE(mkdtemp(made), nullptr);
      folder = made;
      path = folder + "/xorcalc";
      EXPECT_EQ(symlink(XORCALC_PATH, path.c_str()), 0);
    }
    ~Link() {
      // The link goes first, as rmdir removes only an empty folder.
      unlink(path.c_str());
      rmdir(folder.c_str());
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    std::string folder;
    std::string path;
  } link;
  return link.path;
}

// What can be read from `descriptor` without waiting.
std::string available(int descriptor) {
  std::string shown;
  char buffer[4096];
  // Asks before each read, since a read on an empty blocking descriptor would hang. End of file
  // and errors end the loop too, so an empty result does not tell them from silence.
  for (ssize_t got = 0; readable(descriptor, milliseconds(0)) &&
                        (got = read(descriptor, buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return shown;
}

/// A program whose parent, not the test, reports each change of its state,
/// as waitpid gives it, down a pipe.
class ReportedChild final : public Child {
 public:
  ReportedChild(pid_t pid, int reports) : pid_(pid), reports_(reports) {}
  ~ReportedChild() override {
    kill(pid_, SIGKILL);
    close(reports_);
  }
  ReportedChild(const ReportedChild&) = delete;
  ReportedChild& operator=(const ReportedChild&) = delete;

  pid_t pid() const override { return pid_; }
  std::optional<int> next_change(milliseconds patience) const override {
    int status = 0;
    if (!readable(reports_, patience) ||
        read(reports_, &status, sizeof status) != sizeof status) {
      return std::nullopt;
    }
    return status;
  }

 private:
  pid_t pid_;
  int reports_;
};

}  // namespace

// The room that the dynamic loader needs beside inherited descriptors.
constexpr rlim_t kLoaderDescriptors = 64;

bool descriptors_can_reach(int last) {
  rlimit open{};
  return getrlimit(RLIMIT_NOFILE, &open) == 0 &&
         (open.rlim_max == RLIM_INFINITY ||
          open.rlim_max >= static_cast<rlim_t>(last) + kLoaderDescriptors);
}

bool limit_applies(int resource, rlim_t kib) {
  // Tried in a child of its own, so that the test process keeps its limits.
  const PlainChild probe([&] { _exit(set_limit(resource, kib) ? 0 : 1); });
  const std::optional<int> status = probe.next_change(kPatience);
  // No change in time, death by a signal and a nonzero exit all count as a refusal.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::optional<std::string> why_16_kib_of_stack_cannot_be_tested(
    std::size_t environment_bytes) {
  if (!limit_applies(RLIMIT_STACK, 16)) {
    return "this system refuses a stack limit of 16 KiB to the tests' "
           "process, which already uses more (macOS)";
  }
  // An empty name lets the constructor choose the default program, with the same limit and
  // environment size as the real test.
  const auto starts = [&](const std::string& program) {
    Program started(Over::pipes, {.program = program,
                                  .arguments = {"--version"},
                                  .stack_kib = 16,
                                  .environment_bytes = environment_bytes});
    return started.ending() == "exit 0";
  };
  // Both must fail for a reason to be given. If /usr/bin/true starts and the program does not, the
  // result is nullopt, so the test runs and shows the failure.
  if (!starts("") && !starts("/usr/bin/true")) {
    return "not even /usr/bin/true starts under a stack limit of 16 KiB "
           "here";
  }
  return std::nullopt;
}

std::optional<std::string> why_preloading_cannot_be_tested() {
  static const std::optional<std::string> why =
      []() -> std::optional<std::string> {
    if (std::string_view(XORCALC_FAULTING_STAND_IN).empty()) {
      return "the libraries are loaded with LD_PRELOAD, which Linux has";
    }
    // Loaded, the stand-in aborts on SIGPROF, which would end the program
    // otherwise.
    Program probe(Over::pipes, {.preloaded = XORCALC_FAULTING_STAND_IN});
    EXPECT_TRUE(probe.blocked());
    probe.send(SIGPROF);
    if (probe.ending() == "signal " + std::to_string(SIGABRT)) {
      return std::nullopt;
    }
    return "the program loads no library with LD_PRELOAD: it has no dynamic "
           "loader, as one linked statically against musl has not";
  }();
  return why;
}

Program::Program(Over over, Start start)
    : over_(over), start_(std::move(start)), path_(start_.program) {
  if (path_.empty()) {
    path_ = start_.stack_kib != 0 ? program_at_a_fixed_path() : XORCALC_PATH;
  }
  (void)std::signal(SIGPIPE, SIG_IGN);
  switch (over) {
    case Over::terminal:
    case Over::echoing_terminal:
    case Over::nonblocking_terminal:
      start_at_a_terminal(over);
      return;
    case Over::terminal_of_another_session:
      start_in_a_new_session(over);
      return;
    case Over::terminal_of_an_orphaned_group:
      start_in_an_orphaned_group(over);
      return;
    case Over::pipe_to_terminal:
    case Over::pipes:
    case Over::nonblocking_pipes:
    case Over::closed_input:
    case Over::directory_input:
    case Over::full_output:
    case Over::size_limited_output:
    case Over::closed_output:
      start_over_pipes(over);
      return;
  }
}

bool Program::shows_on_a_terminal() const { return terminal_ >= 0; }

// The streams first: a child may be blocked on them, as a session's leader
// on macOS, which drains the terminal's output before it ends.
Program::~Program() {
  close(companion_pipe_[0]);
  close(companion_pipe_[1]);
  close(input_);
  close(output_);
  close(errors_);
  close(terminal_);
  child_.reset();
  session_.reset();
}

void Program::type(std::string_view keys) const {
  // A short write counts as a failure too, since the rest of the keys would be lost.
  EXPECT_EQ(write(input_, keys.data(), keys.size()),
            static_cast<ssize_t>(keys.size()));
}

void Program::type_endlessly(std::string_view keys) {
  // Without this, a write to a full pipe would block for good once the program stops reading. The
  // flag stays set for later calls of type().
  fcntl(input_, F_SETFL, O_NONBLOCK);
  // A full pipe takes nothing for now; one with no reader, never again.
  eventually([&] {
    // errno is looked at directly after the failed write, before has_ended() can change it. With
    // SIGPIPE ignored by the constructor, a pipe without a reader gives EPIPE and ends the loop.
    const bool put = write(input_, keys.data(), keys.size()) >= 0;
    return (!put && errno != EAGAIN) || has_ended();
  });
}

void Program::close_input() {
  close(input_);
  // Keeps the destructor from closing the number again, which may belong to another file by then.
  input_ = -1;
}

void Program::close_output() {
  close(output_);
  output_ = -1;
}

// At a terminal both descriptors are duplicates of the same master side, so the terminal hangs up
// only when both are closed.
void Program::hang_up() {
  close_input();
  close_output();
}

// The deadline covers all reads together. The result may be longer than `expected`, as a read
// takes whatever is there: asked for 10 bytes with 50 waiting, it returns 50. Asking for one byte
// too many makes it wait for the end of the output.
std::string Program::screen(std::size_t expected, milliseconds time) const {
  std::string shown;
  const auto deadline = steady_clock::now() + time;
  while (shown.size() < expected) {
    const auto left = std::chrono::duration_cast<milliseconds>(
        deadline - steady_clock::now());
    if (left.count() <= 0 || !readable(output_, left)) break;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) break;  // the program has closed its end
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return shown;
}

// Does not wait, so the program must have ended or be blocked for the answer to be complete.
std::string Program::rest_of_screen() const { return available(output_); }

std::string Program::errors() const { return available(errors_); }

// The wait stops at either a sleeping or an ended program; the second has_ended() tells the two
// apart.
bool Program::blocked() {
  return eventually([this] {
           return has_ended() || process_state(child_->pid()) == 'S';
         }) &&
         !has_ended();
}

// The order matters: once the program sleeps, what it wrote before is ready to be read. Any output
// found is consumed, so a later screen() will not see it.
bool Program::waiting() {
  return blocked() && rest_of_screen().empty() && !has_ended();
}

bool Program::in_single_key_mode() const {
  return eventually(
      [this] { return (terminal_modes().c_lflag & ICANON) == 0; });
}

// Asks through the test's own descriptor, which is open until the destructor, so the settings can
// be read after the program has ended.
termios Program::terminal_modes() const {
  termios modes{};
  EXPECT_EQ(tcgetattr(terminal_, &modes), 0);
  return modes;
}

void Program::set_terminal_modes(const termios& modes) const {
  // TCSANOW leaves typed but unread input in the queue.
  EXPECT_EQ(tcsetattr(terminal_, TCSANOW, &modes), 0);
}

void Program::expect_terminal_modes(const termios& modes) const {
  const termios now = terminal_modes();
  EXPECT_EQ(now.c_iflag, modes.c_iflag);
  EXPECT_EQ(now.c_oflag, modes.c_oflag);
  EXPECT_EQ(now.c_cflag, modes.c_cflag);
  EXPECT_EQ(now.c_lflag, modes.c_lflag);
  // The speeds go through their accessors, as POSIX does not say where termios keeps them.
  EXPECT_EQ(cfgetispeed(&now), cfgetispeed(&modes));
  EXPECT_EQ(cfgetospeed(&now), cfgetospeed(&modes));
  EXPECT_TRUE(std::equal(std::begin(now.c_cc), std::end(now.c_cc),
                         std::begin(modes.c_cc)));
}

std::string Program::left_unread() const {
  termios raw = terminal_modes();
  // In line mode a key without Enter would stay invisible to read(). VMIN and VTIME of 0 make a
  // read return at once.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal_, TCSANOW, &raw);
  // Only what is ready: a program that has not ended may set line mode again.
  std::string left = available(terminal_);
  // Sets the modes from before the start, not those found above, so check the program's restoring
  // of the terminal before calling this.
  tcsetattr(terminal_, TCSANOW, &modes_before_);
  return left;
}

void Program::send(int signal) const { kill(child_->pid(), signal); }

bool Program::limit_open_descriptors(rlim_t limit) const {
  const pid_t pid = child_->pid();
#ifdef __linux__
  rlimit open{};
  if (prlimit(pid, RLIMIT_NOFILE, nullptr, &open) != 0) return false;
  open.rlim_cur = limit;
  return prlimit(pid, RLIMIT_NOFILE, &open, nullptr) == 0;
#else
  (void)pid;
  (void)limit;
  return false;
#endif
}

char Program::companion_state() {
  if (companion_ < 0) {
    EXPECT_EQ(read(companion_pipe_[0], &companion_, sizeof companion_),
              static_cast<ssize_t>(sizeof companion_));
  }
  return process_state(companion_);
}

// After an end, each call gives the same answer. After a stop, the next call waits for the next
// change: "stopped N" may be followed by "exit 0".
std::string Program::ending() {
  if (!ended_) {
    std::optional<int> change = unreported_change_;
    // Taken out, so that a stop is reported once.
    unreported_change_.reset();
    if (!change) change = child_->next_change(kPatience);
    if (!change) return "running";
    ended_ = !WIFSTOPPED(*change);
    status_ = *change;
  }
  return described(status_);
}

void Program::start_over_pipes(Over over) {
  int to_program[2];
  int from_program[2];
  int errors[2];
  EXPECT_EQ(pipe(to_program), 0);
  EXPECT_EQ(pipe(from_program), 0);
  EXPECT_EQ(pipe(errors), 0);
  if (over == Over::nonblocking_pipes) {
    // The flag belongs to the open pipe end, not to the descriptor number, so it survives fork and
    // dup2 into the program. The test's ends stay blocking.
    fcntl(to_program[0], F_SETFL, O_NONBLOCK);
    fcntl(from_program[1], F_SETFL, O_NONBLOCK);
  }
  // Before the fork, so that the child inherits terminal_.
  if (over == Over::pipe_to_terminal) open_terminal(over);
  child_ = std::make_unique<PlainChild>([&] {
    dup2(to_program[0], 0);
    dup2(over == Over::pipe_to_terminal ? terminal_ : from_program[1], 1);
    if (over == Over::closed_input) close(0);
    // What cannot be opened here leaves the stream as it was, and the
    // test's expectations fail.
    const auto replace = [](int opened, int stream) {
      if (opened >= 0) dup2(opened, stream);
    };
    if (over == Over::directory_input) replace(open("/", O_RDONLY), 0);
    if (over == Over::full_output) replace(open("/dev/full", O_WRONLY), 1);
    if (over == Over::size_limited_output) {
      // A regular file, because the size limit that exec() sets does not apply to pipes.
      std::FILE* const file = std::tmpfile();
      if (file != nullptr) replace(fileno(file), 1);
    }
    if (over == Over::closed_output) close(1);
    dup2(errors[1], 2);
    // If the child kept this write end, it would never see its input end.
    close(to_program[1]);
    close(from_program[0]);
    close(errors[0]);
    exec();
  });
  // The test must drop the program's ends, or reading the output would never reach its end after
  // the program has gone.
  close(to_program[0]);
  close(from_program[1]);
  close(errors[1]);
  errors_ = errors[0];
  input_ = to_program[1];
  if (over == Over::pipe_to_terminal) {
    // output_ is already the terminal's master side, set by open_terminal().
    close(from_program[0]);
  } else {
    output_ = from_program[0];
  }
}

void Program::open_terminal(Over over) {
  // The POSIX calls, which the BSDs and macOS have as well as Linux.
  output_ = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(output_, 0);
  EXPECT_EQ(grantpt(output_), 0);
  EXPECT_EQ(unlockpt(output_), 0);
  // Held open by the test, so that the settings and unread input outlive the program; O_NOCTTY
  // keeps it from becoming the test's controlling terminal.
  terminal_ = open(ptsname(output_), O_RDWR | O_NOCTTY);
  // LF left as it is, and without echo the screen holds only what the
  // program wrote.
  termios modes = terminal_modes();
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (over == Over::terminal || over == Over::pipe_to_terminal) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  // Negative means unchanged, since 0 is a valid minimum: reads may then return without a key.
  if (start_.terminal_minimum >= 0) {
    modes.c_cc[VMIN] = static_cast<cc_t>(start_.terminal_minimum);
  }
  if (start_.typed != Start::Typed::lines) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  }
  if (start_.typed == Start::Typed::raw_keys) {
    // Enter now arrives as CR, and Ctrl-S, Ctrl-Q and Ctrl-C as plain bytes.
    modes.c_iflag &=
        ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
  }
  set_terminal_modes(modes);
  if (over == Over::nonblocking_terminal) fcntl(terminal_, F_SETFL, O_NONBLOCK);
  // Read back, not copied from `modes`, because tcsetattr reports success even if it applied only
  // some of the changes.
  modes_before_ = terminal_modes();
}

void Program::start_at_a_terminal(Over over) {
  open_terminal(over);
  input_ = dup(output_);
  if (start_.companion) {
    EXPECT_EQ(pipe(companion_pipe_), 0);
  }
  const bool launched = start_.launch != Start::Launch::by_the_shell;
  int reports[2] = {-1, -1};
  if (launched) {
    EXPECT_EQ(pipe(reports), 0);
  }
#ifdef __linux__
  if (start_.launch == Start::Launch::by_a_parent_that_leaves) {
    EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
#endif
  auto shell = std::make_unique<JobControlShell>(
      terminal_,
      [&] {
        close(output_);
        close(input_);
        if (launched) {
          close(reports[0]);
          launch(reports[1]);
        }
        exec();
      },
      !start_.supervised);
  shell_ = shell.get();
  if (!launched) {
    child_ = std::move(shell);
    return;
  }
  session_ = std::move(shell);
  close(reports[1]);
  pid_t started = -1;
  EXPECT_TRUE(readable(reports[0], kPatience));
  EXPECT_EQ(read(reports[0], &started, sizeof started),
            static_cast<ssize_t>(sizeof started));
  if (start_.launch == Start::Launch::by_a_parent_that_leaves) {
    close(reports[0]);
    child_ = std::make_unique<PlainChild>(PlainChild::Adopted{started});
  } else {
    child_ = std::make_unique<ReportedChild>(started, reports[0]);
  }
}

// In the process of the shell's job: starts a script that starts the
// program and reports its process ID, and then each change of its state,
// where it waits for it. This process then stays, as an inner shell or
// another process of the job does, until it is ended.
void Program::launch(int reports) const {
  const bool waits =
      start_.launch == Start::Launch::by_a_script_in_a_job_of_its_own;
  const pid_t script = fork();
  if (script == 0) {
    if (waits) {
      // A job of its own, in the foreground, as an inner shell gives it:
      // from the background, with SIGTTOU blocked, as shells do.
      setpgid(0, 0);
      sigset_t ttou;
      sigset_t was;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      sigprocmask(SIG_BLOCK, &ttou, &was);
      tcsetpgrp(0, getpgrp());
      sigprocmask(SIG_SETMASK, &was, nullptr);
    }
    const pid_t program = fork();
    if (program == 0) {
      close(reports);
      exec();
    }
    bool reporting = write(reports, &program, sizeof program) == sizeof program;
    while (waits && reporting) {
      int status = 0;
      reporting = waitpid(program, &status, WUNTRACED) == program &&
                  write(reports, &status, sizeof status) == sizeof status &&
                  WIFSTOPPED(status);
    }
    _exit(0);
  }
  close(reports);
  if (!waits) waitpid(script, nullptr, 0);
  for (;;) pause();
}

void Program::end_the_inner_shell() const {
  kill(shell_->pid(), SIGKILL);
  const std::optional<int> ended = shell_->next_change(kPatience);
  EXPECT_TRUE(ended && WIFSIGNALED(*ended));
}

void Program::start_in_an_orphaned_group(Over over) {
  open_terminal(over);
  input_ = dup(output_);
#ifdef __linux__
  EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
#endif
  int job[2];
  EXPECT_EQ(pipe(job), 0);
  const PlainChild leader([&] {
    setsid();
    const pid_t started = fork();
    if (started == 0) {
      setpgid(0, 0);
      for (const int stream : {0, 1, 2}) dup2(terminal_, stream);
      for (const int descriptor : {output_, input_, job[0], job[1]}) {
        close(descriptor);
      }
      exec();
    }
    _exit(write(job[1], &started, sizeof started) == sizeof started ? 0 : 1);
  });
  EXPECT_EQ(leader.next_change(kPatience), 0);  // gone, leaving the job
  close(job[1]);
  pid_t started = -1;
  EXPECT_EQ(read(job[0], &started, sizeof started),
            static_cast<ssize_t>(sizeof started));
  close(job[0]);
  child_ = std::make_unique<PlainChild>(PlainChild::Adopted{started});
}

void Program::start_in_a_new_session(Over over) {
  open_terminal(over);
  input_ = dup(output_);
  child_ = std::make_unique<PlainChild>([this] {
    setsid();  // the terminal, opened before, does not become its own
    // Errors go to the terminal as well, so they appear in screen() and not in errors().
    for (const int stream : {0, 1, 2}) dup2(terminal_, stream);
    close(output_);
    close(input_);
    exec();
  });
}

// Sets up what the caller asked for, as a parent shell would, then starts
// the program.
void Program::exec() const {
  if (start_.companion) {
    const pid_t companion = fork();
    if (companion == 0) {
      for (;;) pause();
    }
    if (write(companion_pipe_[1], &companion, sizeof companion) !=
        sizeof companion) {
      _exit(127);
    }
  }
  (void)std::signal(SIGPIPE, start_.broken_pipe_ignored ? SIG_IGN : SIG_DFL);
  if (start_.ignored_signal != 0) {
    (void)std::signal(start_.ignored_signal, SIG_IGN);
  }
  if (start_.blocked_signal != 0) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, start_.blocked_signal);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
  }
  // SIGQUIT's default action dumps core.
  if (!set_limit(RLIMIT_CORE, 0)) _exit(kLimitRefused);
  const std::pair<const char*, const std::string&> locale[] = {
      {"LC_ALL", start_.locale},
      {"LC_CTYPE", start_.ctype_locale},
      {"LANG", start_.lang},
      {"LOCPATH", start_.locale_path}};
  for (const auto& [variable, value] : locale) {
    if (value.empty()) {
      unsetenv(variable);
    } else {
      setenv(variable, value.c_str(), 1);
    }
  }
  for (const std::string& variable : start_.environment) {
    const std::size_t equals = variable.find('=');
    setenv(variable.substr(0, equals).c_str(),
           variable.substr(equals + 1).c_str(), 1);
  }
  if (!start_.preloaded.empty()) {
    setenv("LD_PRELOAD", start_.preloaded.c_str(), 1);
    // AddressSanitizer otherwise refuses a library loaded before its own.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  }
  std::vector<char*> argv = {const_cast<char*>(path_.c_str())};
  for (const std::string& argument : start_.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  // What the system puts on the stack for the environment counts against a
  // stack limit, and the dynamic loader needs much of the rest: under one,
  // the program gets the locale and what the test asks for.
  std::vector<std::string> variables;
  std::vector<char*> environment;
  if (start_.stack_kib != 0) {
    for (const auto& [variable, value] : locale) {
      if (!value.empty()) variables.push_back(variable + ("=" + value));
    }
    if (start_.environment_bytes != 0) {
      variables.push_back("PADDING=" +
                          std::string(start_.environment_bytes, 'x'));
    }
    for (std::string& variable : variables) {
      environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    environ = environment.data();
  }
  // The limits come last, as they hold for this process too until the exec.
  const std::pair<int, rlim_t> limits[] = {
      {RLIMIT_STACK, start_.stack_kib}, {RLIMIT_AS, start_.address_space_kib}};
  for (const auto& [resource, kib] : limits) {
    if (kib != 0 && !set_limit(resource, kib)) _exit(kLimitRefused);
  }
  if (over_ == Over::size_limited_output && !set_limit(RLIMIT_FSIZE, 0)) {
    _exit(kLimitRefused);
  }
  if (start_.inherited_descriptors != 0) {
    rlimit open{};
    getrlimit(RLIMIT_NOFILE, &open);
    open.rlim_cur =
        static_cast<rlim_t>(start_.inherited_descriptors) + kLoaderDescriptors;
    if (setrlimit(RLIMIT_NOFILE, &open) != 0) _exit(kLimitRefused);
    for (int descriptor = 3; descriptor <= start_.inherited_descriptors;
         ++descriptor) {
      dup2(2, descriptor);
    }
  }
  execv(path_.c_str(), argv.data());
  _exit(127);
}

// Looks without waiting and keeps what it finds for ending(). A stop gives false, and no further
// change is fetched until ending() has taken it.
bool Program::has_ended() {
  if (!ended_ && !unreported_change_) {
    unreported_change_ = child_->next_change(milliseconds(0));
  }
  return ended_ || (unreported_change_ && !WIFSTOPPED(*unreported_change_));
}

namespace {

// The expected texts are GBK. A Chinese character of two bytes there takes three in UTF-8, so
// callers measure the length after converting.
std::string as_shown(const std::string& gbk, bool utf8) {
  return utf8 ? gbk_as_utf8(gbk) : gbk;
}

// Whether this C library, as musl does, takes every locale's name but C and
// POSIX for UTF-8, whether or not it has such a locale, and the empty
// environment for C.UTF-8: its users' terminals get UTF-8 for every name
// but those two.
bool every_locale_but_c_is_utf8() {
  const std::string was = std::setlocale(LC_CTYPE, nullptr);
  const bool utf8 = std::setlocale(LC_CTYPE, "xx_XX.GBK") != nullptr &&
                    std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  (void)std::setlocale(LC_CTYPE, was.c_str());
  return utf8;
}

}  // namespace

bool shows_utf8(const Start& start, bool by_its_name) {
  if (!every_locale_but_c_is_utf8()) return by_its_name;
  // The name that C programs take: LC_ALL, then LC_CTYPE, then LANG.
  for (const std::string& name :
       {start.locale, start.ctype_locale, start.lang}) {
    if (!name.empty()) return name != "C" && name != "POSIX";
  }
  return true;
}

const std::string kOpening =
    text(Message::banner) + text(Message::calculation_prompt);
// What appears when the input ends before any number: a result of 0, and no farewell. It uses
// kOpening, so it must stay below it.
const std::string kExhausted = kOpening + with_k(Message::result_line, "0") +
                               text(Message::choice_menu) +
                               text(Message::exit_prompt);

void expect_typical_use(Program& program, bool utf8) {
  const auto shown = [utf8](const std::string& gbk) {
    return as_shown(gbk, utf8);
  };
  EXPECT_EQ(program.screen(shown(kOpening).size()), shown(kOpening));
  EXPECT_TRUE(program.waiting());

  // Hexadecimal numbers, ended by 00: 12 xor 34 is 26, so the running lines show 12, then 26, and
  // the result is 26.
  program.type("12 34 00\n");
  const std::string results =
      shown(with_k(Message::running_line, "12") +
            with_k(Message::running_line, "26") +
            with_k(Message::result_line, "26") + text(Message::choice_menu));
  EXPECT_EQ(program.screen(results.size()), results);
  EXPECT_TRUE(program.waiting());

  program.type("1\n");
  const std::string goodbye =
      shown(text(Message::farewell) + text(Message::exit_prompt));
  EXPECT_EQ(program.screen(goodbye.size()), goodbye);
  EXPECT_TRUE(program.waiting());

  program.type("\n");
  EXPECT_EQ(program.ending(), "exit 0");
  // At a terminal the program ends the prompt's line; elsewhere the output
  // is the dialogue alone.
  EXPECT_EQ(program.rest_of_screen(),
            program.shows_on_a_terminal() ? "\n" : "");
}

void reach_the_exit_prompt(Program& program, bool utf8) {
  const std::string opening = as_shown(kOpening, utf8);
  EXPECT_EQ(program.screen(opening.size()), opening);
  answer_1_at_the_menu(program, utf8);
}

void answer_1_at_the_menu(Program& program, bool utf8) {
  const auto shown = [utf8](const std::string& gbk) {
    return as_shown(gbk, utf8);
  };
  program.type("0\n");
  const std::string results = "0\n" + shown(with_k(Message::result_line, "0") +
                                            text(Message::choice_menu));
  EXPECT_EQ(program.screen(results.size()), results);
  program.type("1\n");
  const std::string goodbye =
      "1\n" + shown(text(Message::farewell) + text(Message::exit_prompt));
  EXPECT_EQ(program.screen(goodbye.size()), goodbye);
}

void expect_ended_by(Program& program, std::string_view key) {
  // Typed any earlier, the key would meet line mode: it would be echoed and wait for Enter, or
  // Ctrl-C would become a signal.
  EXPECT_TRUE(program.in_single_key_mode());
  program.type(key);
  EXPECT_EQ(program.ending(), "exit 0");
  // Just the line end the program writes; an echoed key would show up here. Read after ending(),
  // as this does not wait.
  EXPECT_EQ(program.rest_of_screen(), "\n");
  program.expect_terminal_as_before();
  EXPECT_EQ(program.left_unread(), "");
}

void expect_ended_by_signal(Program& program, int signal) {
  EXPECT_TRUE(program.in_single_key_mode());
  program.send(signal);
  // The program must die of the signal itself, so SIGTERM gives "signal 15" and not an exit
  // status, after ending the prompt's line and putting the terminal back.
  EXPECT_EQ(program.ending(), "signal " + std::to_string(signal));
  EXPECT_EQ(program.rest_of_screen(), "\n");
  program.expect_terminal_as_before();
}
