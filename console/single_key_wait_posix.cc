// The wait for the closing key at a terminal, on POSIX systems (Linux,
// macOS, the BSDs): single-key mode, and what the signals need meanwhile.

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

#include "console/pending_stops.h"
#include "console/single_key_wait.h"
#include "console/standard_streams.h"

namespace {

constexpr int kInput = kStandardInput;

// What the handlers note, for the wait's loop to act on.
volatile std::sig_atomic_t noted_ending = 0;    // a signal that ends it
volatile std::sig_atomic_t noted_continue = 0;  // SIGCONT

// The terminal's settings to restore and those of the wait, and the prompt
// as the terminal shows it: the wait's, and the fault handler's.
termios line_modes;
termios single_key_modes;
bool line_modes_taken = false;
KeyPrompt shown;

// What each signal did before the wait. Static: larger than a small stack.
struct sigaction previous_actions[NSIG];

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// In the background the terminal and its settings are the foreground job's,
// such as a shell's line editor. A terminal that is not the controlling one
// (a new session, as setsid and su make) has no foreground to defer to.
// Each change asks this once, just before it: the shell may still take the
// terminal between the two calls.
bool in_the_background() {
  const pid_t foreground = ::tcgetpgrp(kInput);
  return foreground != -1 && foreground != ::getpgrp();
}

bool take_the_terminal() {
  termios now{};
  if (in_the_background() || ::tcgetattr(kInput, &now) != 0) return false;
  // Taken afresh, as the user may have changed them while the program was
  // stopped; but a shell that keeps each job's settings (zsh) gives back
  // the wait's own.
  if (!line_modes_taken || !same_modes(now, single_key_modes)) {
    line_modes = now;
    single_key_modes = now;
    single_key_modes.c_lflag &=
        ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    single_key_modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    single_key_modes.c_cc[VMIN] = 1;
    single_key_modes.c_cc[VTIME] = 0;
  }
  line_modes_taken = true;
  ::tcsetattr(kInput, TCSANOW, &single_key_modes);
  return true;
}

// In the background too where the terminal still has the wait's settings, as
// bash leaves it when it takes the terminal back at once after sending a job
// SIGHUP.
void restore_the_terminal() {
  termios now{};
  if (!line_modes_taken ||
      (in_the_background() && (::tcgetattr(kInput, &now) != 0 ||
                               !same_modes(now, single_key_modes)))) {
    return;
  }
  ::tcsetattr(kInput, TCSANOW, &line_modes);
}

// Nothing is reported from here: the dialogue's own writes report a
// terminal that has gone.
void show(std::string_view bytes) {
  (void)StandardStreams::write_to({kStandardOutput, true, false}, bytes);
}

// So that what the shell writes next (Terminated, Stopped) starts a line.
void end_open_line() {
  if (!shown.line_open) return;
  show("\n");
  shown.line_open = false;
}

// C linkage, as a signal handler needs; static, as nothing outside this file
// calls them.
extern "C" {

static void note(int signal) {
  if (signal == SIGCONT) {
    noted_continue = 1;
  } else if (noted_ending == 0) {
    noted_ending = signal;
  }
}

// A fault cannot wait for the loop, so this restores the terminal itself;
// the signal then ends the program.
static void restore_and_end(int signal) {
  end_open_line();
  restore_the_terminal();
  (void)::signal(signal, SIG_DFL);
  (void)::raise(signal);  // delivered as the handler returns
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

/// What the wait does with a signal.
enum class Kind { left, noted, fault, stop };
Kind kinds[NSIG];

Kind kind_of(int signal) {
  if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
    return Kind::stop;
  }
  if (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE ||
      signal == SIGILL) {
    return Kind::fault;
  }
  if (signal == SIGCONT || std::find(std::begin(kEnding), std::end(kEnding),
                                     signal) != std::end(kEnding)) {
    return Kind::noted;
  }
#ifdef SIGRTMIN  // the real-time signals, which end a process by default
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return Kind::noted;
#endif
  return Kind::left;  // SIGCHLD, SIGWINCH and their like
}

/// Sorts the signals by what the wait does with them, and keeps what each
/// did before: one that no longer has its default action is left as it is,
/// and so is a stop that the process blocks, which could not be let in.
/// Returns the stops.
sigset_t sort_signals() {
  sigset_t blocked;
  ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal = 1; signal < NSIG; ++signal) {
    kinds[signal] = kind_of(signal);
    if (kinds[signal] == Kind::left ||
        ::sigaction(signal, nullptr, &previous_actions[signal]) != 0 ||
        previous_actions[signal].sa_handler != SIG_DFL ||
        (kinds[signal] == Kind::stop && sigismember(&blocked, signal) == 1)) {
      kinds[signal] = Kind::left;
    } else if (kinds[signal] == Kind::stop) {
      sigaddset(&stops, signal);
    }
  }
  return stops;
}

// A session leader's process group is orphaned, as the leader's parent is
// outside the session, and the system discards the group's stops.
bool stops_are_discarded() { return ::getsid(0) == ::getpgrp(); }

/// While it lives, a terminal returns each key as it is typed, with no
/// echo; its signal keys (Ctrl-C, Ctrl-Z, Ctrl-\) and flow control keys
/// (Ctrl-S, Ctrl-Q) are keys like any other. Input already typed stays
/// queued.
///
/// read() does what the signals need between its waits. The stop signals
/// keep their default action, blocked: once one has come, the prompt's line
/// is ended, the terminal's settings restored, and the signal let in. The
/// signals that end the program, and SIGCONT, are let in only while it waits,
/// and their handlers note them: the line is ended and the settings restored
/// before the signal ends the program, and the prompt is shown again on
/// SIGCONT, in the foreground. A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL) cannot
/// wait, and its handler does that itself. A signal that the process already
/// ignores or handles (a profiler's SIGPROF, a sanitizer's SIGSEGV) is left
/// as it is.
class SingleKeyWait {
 public:
  explicit SingleKeyWait(const KeyPrompt& prompt)
      : stops_(sort_signals()), pending_stops_(stops_) {
    shown = prompt;
    line_modes_taken = false;
    noted_ending = 0;
    noted_continue = 0;
    sigset_t noted;
    sigemptyset(&noted);
    for (int signal = 1; signal < NSIG; ++signal) {
      if (kinds[signal] == Kind::noted) sigaddset(&noted, signal);
    }
    ::sigprocmask(SIG_BLOCK, &stops_, &waiting_);
    ::sigprocmask(SIG_BLOCK, &noted, &listening_);
    ::sigprocmask(SIG_BLOCK, nullptr, &acting_);
    for (int signal = 1; signal < NSIG; ++signal) {
      if (kinds[signal] != Kind::noted && kinds[signal] != Kind::fault) {
        continue;
      }
      struct sigaction action {};
      action.sa_handler = kinds[signal] == Kind::fault ? restore_and_end : note;
      action.sa_mask = acting_;      // one at a time, and no stop on SIGTTOU
      action.sa_flags = SA_ONSTACK;  // a sanitizer's stack, where it has one
      ::sigaction(signal, &action, nullptr);
    }
    // In the background this leaves the terminal alone, and read() stops.
    take_the_terminal();
  }

  ~SingleKeyWait() {
    restore_the_terminal();
    for (int signal = 1; signal < NSIG; ++signal) {
      if (kinds[signal] == Kind::noted || kinds[signal] == Kind::fault) {
        ::sigaction(signal, &previous_actions[signal], nullptr);
      }
    }
    // A signal that came after the key does what it would have done.
    ::sigprocmask(SIG_SETMASK, &waiting_, nullptr);
  }

  SingleKeyWait(const SingleKeyWait&) = delete;
  SingleKeyWait& operator=(const SingleKeyWait&) = delete;

  std::size_t read(char* buffer, std::size_t size) {
    const int stops = pending_stops_.descriptor();
    for (;;) {
      act_on_noted_signals();
      if (in_the_background()) {
        // As a read there would: stopped until continued; failed where
        // SIGTTIN is not the program's, or the system discards the stop.
        if (kinds[SIGTTIN] != Kind::stop) return 0;
        (void)::kill(::getpid(), SIGTTIN);
        if (!stop() && noted_ending == 0) return 0;
        continue;
      }
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(kInput, &ready);
      if (stops >= 0) FD_SET(stops, &ready);
      if (::pselect(std::max(kInput, stops) + 1, &ready, nullptr, nullptr,
                    nullptr, &listening_) < 0) {
        if (errno == EINTR) continue;
        return 0;
      }
      if (stops >= 0 && FD_ISSET(stops, &ready)) {
        (void)stop();
        continue;
      }
      const ssize_t got = ::read(kInput, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      // EIO where the shell took the terminal meanwhile: the loop stops.
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK &&
          (errno != EIO || !in_the_background())) {
        return 0;
      }
    }
  }

 private:
  void act_on_noted_signals() {
    if (noted_ending != 0) end_by(noted_ending);
    if (noted_continue == 0) return;
    noted_continue = 0;
    if (!take_the_terminal()) return;
    end_open_line();
    show(shown.text);
    shown.line_open = !shown.text.empty();
  }

  // Ends the program as `signal` does by default.
  void end_by(int signal) {
    end_open_line();
    restore_the_terminal();
    noted_ending = 0;
    (void)::signal(signal, SIG_DFL);
    (void)::raise(signal);
    ::sigprocmask(SIG_SETMASK, &waiting_, nullptr);
  }

  // Lets in the stop that has come: the program stops until SIGCONT, unless
  // a SIGCONT sent after the stop has discarded it. True if one came.
  bool stop() {
    const bool discarded = stops_are_discarded();
    if (!discarded) {
      end_open_line();
      restore_the_terminal();
    }
    noted_continue = 0;
    ::sigprocmask(SIG_SETMASK, &waiting_, nullptr);
    ::sigprocmask(SIG_SETMASK, &acting_, nullptr);
    pending_stops_.acted_on();
    const bool continued = noted_continue != 0;
    // The terminal is taken again, whether or not the program stopped.
    if (!discarded) noted_continue = 1;
    return continued;
  }

  const sigset_t stops_;
  const PendingStops pending_stops_;
  sigset_t waiting_{};    // blocked before the wait
  sigset_t listening_{};  // those and the stops, in pselect()
  sigset_t acting_{};     // and the noted signals, between the waits
};

}  // namespace

std::size_t read_key_at_terminal(char* buffer, std::size_t size,
                                 const KeyPrompt& prompt) {
  SingleKeyWait wait(prompt);
  return wait.read(buffer, size);
}
