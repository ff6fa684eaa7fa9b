// The standard streams on POSIX systems (Linux, macOS, the BSDs), and the
// terminal's single-key mode for the closing key.

#include <langinfo.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "console/platform_streams.h"
#include "console/standard_streams.h"

const int platform::kQuotaExceeded = EDQUOT;

bool platform::is_console(int descriptor) { return ::isatty(descriptor) != 0; }

namespace {

bool names_utf8(std::string_view codeset) {
  constexpr auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (const std::string_view name : {"utf-8", "utf8"}) {
    if (codeset.size() == name.size() &&
        std::equal(name.begin(), name.end(), codeset.begin(),
                   [&](char a, char b) { return a == lower(b); })) {
      return true;
    }
  }
  return false;
}

// The codeset part of a locale's name, as in zh_CN.UTF-8@latin; a name
// without a dot is the codeset alone, as macOS's Terminal sets LC_CTYPE to
// UTF-8, which ssh passes on to systems that have no locale of that name.
std::string_view codeset_in_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return name.substr(0, name.find('@'));
}

}  // namespace

// The locale as every C program reads it: LC_ALL, then LC_CTYPE, then LANG.
// Where the locale named cannot be loaded (a static program on a system
// without the C library's locale data, a locale that is not installed), its
// name says what the terminal shows.
bool platform::terminal_shows_utf8() {
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    return names_utf8(::nl_langinfo(CODESET));
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') {
      return names_utf8(codeset_in_name(name));
    }
  }
  return false;
}

// Ctrl-D ends a terminal's input without a line end.
bool platform::end_of_input_ends_the_line() { return false; }

bool platform::input_comes_in_lines() {
  termios modes{};
  return ::tcgetattr(kInput, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
}

long long platform::read_some(char* buffer, std::size_t size) {
  return ::read(kInput, buffer, size);
}

long long platform::write_some(int descriptor, const char* bytes,
                               std::size_t size) {
  return ::write(descriptor, bytes, size);
}

// A call interrupted by a signal is made again. So is one on a stream left
// non-blocking by whoever started the program, once the stream is ready:
// such a stream has not ended. select(), not poll(): macOS's poll() does not
// wait on terminals.
bool platform::wait_to_retry(int descriptor) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(descriptor, &ready);
  fd_set* const readable = descriptor == kInput ? &ready : nullptr;
  fd_set* const writable = descriptor == kInput ? nullptr : &ready;
  return ::select(descriptor + 1, readable, writable, nullptr, nullptr) >= 0 ||
         errno == EINTR;
}

namespace {

using platform::kInput;
using platform::kOutput;

// What the wait for the key keeps for the signal handlers below: the
// terminal's settings to put back, once taken, and those of the wait; the
// prompt as the terminal shows it, and whether its line is open.
termios line_modes;
termios single_key_modes;
bool line_modes_taken = false;
KeyPrompt shown;
// What each signal did before the wait, to be put back after it. Static,
// as the handlers' stack below: together they are larger than a small stack.
struct sigaction previous_actions[NSIG];

// The handlers run on a stack of their own, so that a signal during the wait
// puts the terminal back however little of the process's stack is left: under
// `ulimit -s 16` AddressSanitizer's handlers overflow it. Room for every
// system's SIGSTKSZ seen (macOS's is 128 KiB); where a system asks for more,
// or refuses it, the handlers run on the process's stack.
alignas(16) char handlers_stack[std::size_t{256} * 1024];
stack_t previous_stack;
bool on_handlers_stack = false;

bool use_handlers_stack() {
  const long needed = SIGSTKSZ;  // a call to sysconf on recent glibc
  if (needed < 0 ||
      static_cast<unsigned long>(needed) > sizeof handlers_stack) {
    return false;
  }
  stack_t stack{};
  stack.ss_sp = handlers_stack;
  stack.ss_size = sizeof handlers_stack;
  return ::sigaltstack(&stack, &previous_stack) == 0;
}

/// A set of one signal.
sigset_t only(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  return set;
}

// True where the terminal is the program's to set: in the foreground, or
// where it is not the process's controlling terminal (a new session, as
// setsid and su make), which has no foreground for it. In the background
// the terminal and its settings are the foreground job's, such as a shell's
// line editor.
bool holds_the_terminal() {
  const pid_t foreground = ::tcgetpgrp(kInput);
  return foreground == -1 || foreground == ::getpgrp();
}

// SIGTTOU is held, so that the change, also from a handler, cannot itself
// stop the process.
void set_modes(const termios& modes) {
  if (!holds_the_terminal()) return;
  const sigset_t output_stop = only(SIGTTOU);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &output_stop, &before);
  ::tcsetattr(kInput, TCSANOW, &modes);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Where it holds the terminal, takes its settings as those to put back,
// afresh each time, since the user may have changed them while the program
// was stopped, and sets those of the wait. False in the background.
bool take_the_terminal() {
  if (!holds_the_terminal() || ::tcgetattr(kInput, &line_modes) != 0) {
    return false;
  }
  line_modes_taken = true;
  single_key_modes = line_modes;
  single_key_modes.c_lflag &=
      ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  single_key_modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  single_key_modes.c_cc[VMIN] = 1;
  single_key_modes.c_cc[VTIME] = 0;
  set_modes(single_key_modes);
  return true;
}

void put_the_terminal_back() {
  if (line_modes_taken) set_modes(line_modes);
}

// Nothing is reported from here: the dialogue's own writes report a
// terminal that has gone.
void show(std::string_view bytes) { (void)write_all(kOutput, bytes); }

// So that what the shell writes next (Terminated, Stopped) starts a line.
void end_open_line() {
  if (!shown.line_open) return;
  show("\n");
  shown.line_open = false;
}

// C linkage, as a signal handler needs; static, as nothing outside this file
// calls them.
extern "C" {

// Puts the terminal back, then lets the signal take its default action, so
// that the exit status names it.
static void end_in_line_mode(int signal) {
  end_open_line();
  put_the_terminal_back();
  (void)::signal(signal, SIG_DFL);
  (void)::raise(signal);  // delivered as the handler returns
}

// Puts the terminal back and stops. Continued in the foreground, it shows
// the prompt again and waits on in single-key mode; continued in the
// background, it leaves the terminal to the foreground, and its read then
// stops it again (SIGTTIN).
static void stop_in_line_mode(int signal) {
  const int interrupted_errno = errno;
  end_open_line();
  put_the_terminal_back();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(signal, &stop, &ours);
  // Raised while it is held back, it joins any stop that came meanwhile, so
  // that one SIGCONT continues the program.
  (void)::raise(signal);
  const sigset_t just_this = only(signal);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // stops until SIGCONT
  ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
  ::sigaction(signal, &ours, nullptr);
  if (take_the_terminal() && !shown.text.empty()) {
    show(shown.text);
    shown.line_open = true;
  }
  errno = interrupted_errno;
}

}  // extern "C"

// The signals whose default action ends a process: every one that a process
// can catch (it cannot catch SIGKILL), with those that some systems alone
// have.
constexpr int kEnding[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,
    SIGXCPU,   SIGXFSZ, SIGPROF, SIGSYS,  SIGVTALRM,
#ifdef SIGPOLL  // SIGIO on Linux; SIGIO elsewhere is ignored by default
    SIGPOLL,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

/// What the wait does on `signal`: puts the terminal back and ends or stops
/// as the signal would, or nothing, for the signals that neither end nor
/// stop a process (SIGCHLD, SIGCONT, SIGWINCH and their like).
using Handler = void (*)(int);
Handler handler_for(int signal) {
  if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
    return stop_in_line_mode;
  }
  if (std::find(std::begin(kEnding), std::end(kEnding), signal) !=
      std::end(kEnding)) {
    return end_in_line_mode;
  }
#ifdef SIGRTMIN  // the real-time signals, which end a process by default
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return end_in_line_mode;
#endif
  return nullptr;
}

const sigset_t kHandled = [] {
  sigset_t set;
  sigemptyset(&set);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (handler_for(signal) != nullptr) sigaddset(&set, signal);
  }
  return set;
}();

/// Holds back the handled signals while it lives, so that none finds the
/// handlers or the terminal half changed.
class HandledSignalsHeld {
 public:
  HandledSignalsHeld() { ::sigprocmask(SIG_BLOCK, &kHandled, &before_); }
  ~HandledSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HandledSignalsHeld(const HandledSignalsHeld&) = delete;
  HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

/// While it lives, a terminal hands over each key as it is typed, with no
/// echo; its signal keys (Ctrl-C, Ctrl-Z, Ctrl-\) and flow control keys
/// (Ctrl-S, Ctrl-Q) are keys like any other. Input already typed stays
/// queued. A signal that ends or stops the process ends the prompt's open
/// line and puts the terminal back first. Input that is no terminal is left
/// as it is.
class SingleKeyMode {
 public:
  explicit SingleKeyMode(const KeyPrompt& prompt) {
    if (!platform::is_console(kInput)) return;
    active_ = true;
    const HandledSignalsHeld held;
    shown = prompt;
    line_modes_taken = false;
    on_handlers_stack = use_handlers_stack();
    for (int signal = 1; signal < NSIG; ++signal) handle(signal);
    // In the background this leaves the terminal alone; the read then stops
    // the program (SIGTTIN), and the handler takes the terminal once it is
    // continued in the foreground.
    take_the_terminal();
  }

  ~SingleKeyMode() {
    if (!active_) return;
    const HandledSignalsHeld held;
    put_the_terminal_back();
    for (int signal = 1; signal < NSIG; ++signal) {
      if (sigismember(&kHandled, signal) == 1) {
        ::sigaction(signal, &previous_actions[signal], nullptr);
      }
    }
    if (on_handlers_stack) ::sigaltstack(&previous_stack, nullptr);
  }

  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  // A signal ignored by whoever started the program stays ignored.
  static void handle(int signal) {
    const Handler handler = handler_for(signal);
    if (handler == nullptr) return;
    ::sigaction(signal, nullptr, &previous_actions[signal]);
    if (previous_actions[signal].sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = kHandled;  // one handler at a time
    action.sa_flags = SA_ONSTACK;
    ::sigaction(signal, &action, nullptr);
  }

  bool active_ = false;
};

}  // namespace

// Retried inside the single-key mode: a read interrupted by a signal, or on
// a terminal left non-blocking, must not fall back to the line mode.
std::size_t platform::read_single_key(char* buffer, std::size_t size,
                                      const KeyPrompt& prompt) {
  const SingleKeyMode single_key(prompt);
  return read_standard_input(buffer, size);
}
