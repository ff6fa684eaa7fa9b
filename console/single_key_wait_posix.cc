// The wait for the closing key at a terminal, on POSIX systems (Linux,
// macOS, the BSDs). The handlers only note a signal, which wakes the wait;
// its loop then asks the system what has happened, in this order: a signal
// that ends the program, a pending stop, the terminal in another job's
// hands, and only then the key. A stop is judged by what it did: let in
// with SIGCONT held back, it either stopped the job until continued, which
// leaves SIGCONT pending, or was discarded, as the system discards a stop
// where the process group is orphaned.

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

#include "console/key_sleep.h"
#include "console/retried_calls.h"
#include "console/single_key_wait.h"
#include "console/standard_streams.h"

namespace {

constexpr int kInput = kStandardInput;

/// What the wait does with a signal that the process lets in at its
/// default action.
enum class Role {
  other,     // nothing: SIGCHLD, SIGWINCH and their like
  stop,      // kept pending until the terminal is put back, then let in
  ending,    // noted while the wait sleeps; the loop then ends the program
  fault,     // raised by the code itself, which cannot wait: its handler
             // puts the terminal back and ends the program at once
  continued  // SIGCONT: noted, as the terminal may have changed hands
};

struct SignalRole {
  int signal;
  Role role;
};

// Every signal that a process can catch and whose default action stops or
// ends it, with those that some systems alone have; the real-time signals
// end it too.
constexpr SignalRole kRoles[] = {
    {SIGTSTP, Role::stop},
    {SIGTTIN, Role::stop},
    {SIGTTOU, Role::stop},
    {SIGCONT, Role::continued},
    // SIGABRT from abort(), as a failed check calls it; SIGTRAP from a
    // breakpoint, SIGSYS from a seccomp filter's trap.
    {SIGSEGV, Role::fault},
    {SIGBUS, Role::fault},
    {SIGFPE, Role::fault},
    {SIGILL, Role::fault},
    {SIGABRT, Role::fault},
    {SIGTRAP, Role::fault},
    {SIGSYS, Role::fault},
    {SIGHUP, Role::ending},
    {SIGINT, Role::ending},
    {SIGQUIT, Role::ending},
    {SIGUSR1, Role::ending},
    {SIGUSR2, Role::ending},
    {SIGPIPE, Role::ending},
    {SIGALRM, Role::ending},
    {SIGTERM, Role::ending},
    {SIGXCPU, Role::ending},
    {SIGXFSZ, Role::ending},
    {SIGPROF, Role::ending},
    {SIGVTALRM, Role::ending},
#ifdef SIGPOLL  // SIGIO on Linux; SIGIO elsewhere is ignored by default
    {SIGPOLL, Role::ending},
#endif
#ifdef SIGEMT
    {SIGEMT, Role::ending},
#endif
#ifdef SIGPWR
    {SIGPWR, Role::ending},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Role::ending},
#endif
};

Role role_of(int signal) {
#ifdef SIGRTMIN
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return Role::ending;
#endif
  const auto* found = std::find_if(
      std::begin(kRoles), std::end(kRoles),
      [signal](const SignalRole& r) { return r.signal == signal; });
  return found == std::end(kRoles) ? Role::other : found->role;
}

// FreeBSD numbers its real-time signals (65 to 126) beyond its NSIG (32).
int last_signal() {
#ifdef SIGRTMAX
  return std::max(NSIG - 1, SIGRTMAX);
#else
  return NSIG - 1;
#endif
}

/// What the loop shares with the fault handler, which reads the settings
/// only while `holding`: the loop changes them only while it is 0, with
/// signal fences between, so that the handler never puts back half of them.
struct Terminal {
  termios line_modes;                    // those the wait found, to put back
  termios single_key_modes;              // the wait's own, made from them
  volatile std::sig_atomic_t holding;    // the terminal has the wait's
  volatile std::sig_atomic_t line_open;  // the prompt's line, to be ended
  std::string_view prompt;               // as the terminal shows it
};
Terminal terminal;

// What the handlers note, to wake the wait.
volatile std::sig_atomic_t noted_ending = 0;     // the first that ends it
volatile std::sig_atomic_t noted_continued = 0;  // a SIGCONT came

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

bool has_the_waits_modes() {
  termios now{};
  return ::tcgetattr(kInput, &now) == 0 &&
         same_modes(now, terminal.single_key_modes);
}

// Whether the terminal's foreground is another job, whose the terminal and
// its settings then are, such as a shell's line editor. A terminal that is
// not the controlling one (a new session, as setsid and su make) has no
// foreground (-1); one whose foreground group has gone has none either, as
// macOS and the BSDs say with NO_PID, above every process ID.
bool in_the_background() {
  const pid_t foreground = ::tcgetpgrp(kInput);
  return foreground > 0 && foreground != ::getpgrp() &&
         (::kill(-foreground, 0) == 0 || errno != ESRCH);
}

// Every stop is blocked wherever this is called (the wait's masks between
// its sleeps, and every handler's), so that none stops the job in the
// midst of a change, nor runs another part's handler: the callers see to it
// that the terminal is theirs to change.
bool set_modes(const termios& modes) {
  int result = 0;
  do {
    result = ::tcsetattr(kInput, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Nothing is reported from here: the dialogue's own writes report a
// terminal that has gone.
void show(std::string_view bytes) { (void)write_all(kStandardOutput, bytes); }

// So that what the shell writes next (Terminated, Stopped) starts a line.
void end_the_line() {
  if (terminal.line_open == 0) return;
  show("\n");
  terminal.line_open = 0;
}

// Puts back the settings the wait found: in the foreground, and in the
// background while the terminal still has the wait's, as bash leaves it when
// it takes the terminal back at once after sending a job SIGHUP. `holding`
// is cleared last, so that a fault meanwhile puts them back too.
void put_back_the_terminal() {
  if (terminal.holding == 0) return;
  if (!in_the_background() || has_the_waits_modes()) {
    (void)set_modes(terminal.line_modes);
  }
  terminal.holding = 0;
}

// C linkage, as a signal handler needs; static, as nothing outside this file
// calls them.
extern "C" {

static void note(int signal) {
  if (signal == SIGCONT) {
    noted_continued = 1;
  } else if (noted_ending == 0) {
    noted_ending = signal;
  }
}

static void put_back_and_end(int signal) {
  end_the_line();
  put_back_the_terminal();
  (void)::signal(signal, SIG_DFL);
  (void)::raise(signal);  // delivered as the handler returns
}

}  // extern "C"

/// The signals that the wait took over, and the masks it keeps, each
/// blocking what its name says beyond what the caller blocked.
struct Masks {
  sigset_t callers;    // the process's mask as the wait began
  sigset_t own_stops;  // the stops that are the program's, and only those
  sigset_t taken;      // those given the wait's handlers
  sigset_t blocking_all_but_faults;  // every stop, and the taken
  sigset_t blocking_own_stops;
  sigset_t blocking_sigcont;
};

/// Takes over only the signals that the process lets in at their default
/// action, not a profiler's SIGPROF nor an ignored or blocked SIGINT, and
/// blocks them, but the faults, and every stop whoever handles it: a read
/// or a change of settings from the background then fails or goes through
/// rather than stop the job or run another part's handler.
Masks take_over_signals() {
  Masks masks{};
  ::sigprocmask(SIG_BLOCK, nullptr, &masks.callers);
  sigemptyset(&masks.own_stops);
  sigemptyset(&masks.taken);
  masks.blocking_all_but_faults = masks.callers;
  masks.blocking_own_stops = masks.callers;
  masks.blocking_sigcont = masks.callers;
  sigaddset(&masks.blocking_sigcont, SIGCONT);
  for (int signal = 1; signal <= last_signal(); ++signal) {
    const Role role = role_of(signal);
    if (role == Role::stop) sigaddset(&masks.blocking_all_but_faults, signal);
    struct sigaction action {};
    if (role == Role::other || sigismember(&masks.callers, signal) == 1 ||
        ::sigaction(signal, nullptr, &action) != 0 ||
        action.sa_handler != SIG_DFL) {
      continue;
    }
    if (role == Role::stop) {
      sigaddset(&masks.own_stops, signal);
      sigaddset(&masks.blocking_own_stops, signal);
      continue;
    }
    sigaddset(&masks.taken, signal);
    if (role != Role::fault) sigaddset(&masks.blocking_all_but_faults, signal);
  }
  ::sigprocmask(SIG_SETMASK, &masks.blocking_all_but_faults, nullptr);
  for (int signal = 1; signal <= last_signal(); ++signal) {
    if (sigismember(&masks.taken, signal) != 1) continue;
    struct sigaction action {};
    action.sa_handler =
        role_of(signal) == Role::fault ? put_back_and_end : note;
    action.sa_mask =
        masks.blocking_all_but_faults;  // one at a time, no stop within
    action.sa_flags = SA_ONSTACK;       // a sanitizer's stack, where it has one
    ::sigaction(signal, &action, nullptr);
  }
  return masks;
}

// The state that the handlers share is set before any handler can run.
Masks share_then_take_over_signals(const KeyPrompt& prompt) {
  terminal.holding = 0;
  terminal.line_open = prompt.line_open ? 1 : 0;
  terminal.prompt = prompt.text;
  noted_ending = 0;
  noted_continued = 0;
  return take_over_signals();
}

/// While it lives, a terminal in the foreground returns each key as it is
/// typed, unechoed; its signal and flow control keys are keys like any
/// other.
class SingleKeyWait {
 public:
  explicit SingleKeyWait(KeyPrompt& prompt)
      : prompt_(prompt),
        masks_(share_then_take_over_signals(prompt)),
        sleep_(masks_.own_stops) {}

  ~SingleKeyWait() {
    if (noted_ending != 0) end_by(noted_ending);
    put_back_the_terminal();
    prompt_.line_open = terminal.line_open != 0;
    for (int signal = 1; signal <= last_signal(); ++signal) {
      if (sigismember(&masks_.taken, signal) == 1) {
        (void)::signal(signal, SIG_DFL);
      }
    }
    // A signal that came after the key does what it would have done.
    ::sigprocmask(SIG_SETMASK, &masks_.callers, nullptr);
  }

  SingleKeyWait(const SingleKeyWait&) = delete;
  SingleKeyWait& operator=(const SingleKeyWait&) = delete;

  std::size_t read(char* buffer, std::size_t size) {
    for (;;) {
      if (noted_ending != 0) end_by(noted_ending);
      if (a_stop_is_pending()) {
        // A stop discarded in the background: as a read there fails.
        if (!stopped_by_the_pending_stops() && in_the_background()) return 0;
        continue;
      }
      if (in_the_background()) {
        put_back_the_terminal();
        // As a read there: the whole job stops until continued; the read
        // fails where SIGTTIN is another part's.
        if (sigismember(&masks_.own_stops, SIGTTIN) != 1) return 0;
        (void)::killpg(::getpgrp(), SIGTTIN);
        continue;
      }
      hold_the_terminal();
      switch (sleep_.until_a_key(masks_.blocking_own_stops)) {
        case KeySleep::Woken::by_a_key:
          break;
        case KeySleep::Woken::to_look_again:
          continue;
        case KeySleep::Woken::in_vain:
          return 0;
      }
      // With every stop blocked, a read from the background fails with EIO
      // (the shell took the terminal meanwhile), which the loop then finds.
      const ssize_t got = ::read(kInput, buffer, size);
      if (got > 0) end_the_line();
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK &&
          (errno != EIO || !in_the_background())) {
        return 0;
      }
    }
  }

 private:
  bool a_stop_is_pending() const {
    sigset_t pending;
    ::sigpending(&pending);
    return std::any_of(std::begin(kRoles), std::end(kRoles),
                       [&](const SignalRole& r) {
                         return sigismember(&masks_.own_stops, r.signal) == 1 &&
                                sigismember(&pending, r.signal) == 1;
                       });
  }

  // Lets the pending stops in, once the line is ended and the terminal put
  // back, with SIGCONT held back: a stop that stopped the job leaves it
  // pending once the job is continued. True where it did.
  bool stopped_by_the_pending_stops() {
    end_the_line();
    put_back_the_terminal();
    ::sigprocmask(SIG_SETMASK, &masks_.blocking_sigcont, nullptr);
    ::sigprocmask(SIG_BLOCK, &masks_.blocking_all_but_faults, nullptr);
    sigset_t pending;
    ::sigpending(&pending);
    ::sigprocmask(SIG_SETMASK, &masks_.blocking_all_but_faults, nullptr);
    continued_ = sigismember(&pending, SIGCONT) == 1;
    return continued_;
  }

  // In the foreground: sets the wait's settings where the terminal lacks
  // them. Those to put back are taken afresh where the terminal may have
  // changed hands since (a stop, a SIGCONT), as the user may have changed
  // them meanwhile (but zsh gives back the wait's own); a change made by
  // another process while the program holds the terminal is undone, not
  // kept. The prompt is shown again where its line was ended, and on a
  // line of its own where the terminal changed hands under it (SIGSTOP).
  void hold_the_terminal() {
    const bool continued = continued_ || noted_continued != 0;
    continued_ = false;
    noted_continued = 0;
    termios now{};
    if (::tcgetattr(kInput, &now) != 0) return;
    const bool has_the_waits =
        modes_taken_ && same_modes(now, terminal.single_key_modes);
    if (terminal.holding != 0 && has_the_waits) return;
    if (!has_the_waits && (!modes_taken_ || continued)) take_the_modes(now);
    if (!set_modes(terminal.single_key_modes)) return;
    terminal.holding = 1;
    if (continued && !has_the_waits) end_the_line();
    if (terminal.line_open == 0 && !terminal.prompt.empty()) {
      show(terminal.prompt);
      terminal.line_open = 1;
    }
  }

  void take_the_modes(const termios& found) {
    terminal.holding = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminal.line_modes = found;
    terminal.single_key_modes = found;
    terminal.single_key_modes.c_lflag &=
        ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    terminal.single_key_modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    terminal.single_key_modes.c_cc[VMIN] = 1;
    terminal.single_key_modes.c_cc[VTIME] = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    modes_taken_ = true;
  }

  // Ends the program as `signal` does by default: the wait took it over, so
  // the caller's mask lets it in.
  void end_by(int signal) const {
    end_the_line();
    put_back_the_terminal();
    (void)::signal(signal, SIG_DFL);
    (void)::raise(signal);
    ::sigprocmask(SIG_SETMASK, &masks_.callers, nullptr);
  }

  KeyPrompt& prompt_;
  const Masks masks_;
  KeySleep sleep_;
  bool modes_taken_ = false;  // the settings to put back have been taken
  bool continued_ = false;    // continued after a stop it took
};

}  // namespace

std::size_t read_key_at_terminal(char* buffer, std::size_t size,
                                 KeyPrompt& prompt) {
  SingleKeyWait wait(prompt);
  return wait.read(buffer, size);
}
