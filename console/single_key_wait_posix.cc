// The wait for the closing key at a terminal, on POSIX systems (Linux,
// macOS, the BSDs): single-key mode, and what the signals need meanwhile.
// The handlers only note a signal, which wakes the wait; its loop then asks
// the system what has happened: whether a stop is pending, whether the
// program holds the terminal, and with which settings.

#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <poll.h>
#include <sys/signalfd.h>
#else
#include <sys/event.h>
#include <sys/select.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <iterator>
#include <string_view>

#include "console/single_key_wait.h"
#include "console/standard_streams.h"
#include "console/write_all.h"

namespace {

constexpr int kInput = kStandardInput;

// Room for every signal's number: FreeBSD numbers its real-time signals (65
// to 126) beyond its NSIG (32).
constexpr int kSignalRoom = std::max(NSIG, 129);

int last_signal() {
#ifdef SIGRTMAX
  return std::min(std::max(NSIG - 1, SIGRTMAX), kSignalRoom - 1);
#else
  return NSIG - 1;
#endif
}

// How often the wait looks again: nothing tells it that the terminal was
// taken (the shell that ran it killed, the one above taking the terminal),
// nor, without a descriptor for pending stops, that a stop has come.
constexpr long kLookAgainNs = 500'000'000;

// What the handlers note, to wake the wait.
volatile std::sig_atomic_t noted_ending = 0;    // the first that ends it
volatile std::sig_atomic_t noted_continue = 0;  // a SIGCONT came

/// What the wait does with a signal.
enum class Kind { left, noted, fault, stop };
Kind kinds[kSignalRoom];
// What each signal did before the wait. Static: larger than a small stack.
struct sigaction previous_actions[kSignalRoom];

// The masks, as the wait began and as it keeps them: between its sleeps the
// signals it took over are blocked; while it sleeps only the stops are.
sigset_t before;
sigset_t between;

// What the loop and the fault handler share: the settings to restore and
// the wait's, whether the terminal has the wait's, set by it, and the prompt
// as the terminal shows it.
termios line_modes;
termios single_key_modes;
bool line_modes_taken = false;
bool holding = false;
KeyPrompt* shown = nullptr;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

bool has_the_waits_modes() {
  termios now{};
  return ::tcgetattr(kInput, &now) == 0 && same_modes(now, single_key_modes);
}

// In the background the terminal and its settings are the foreground job's,
// such as a shell's line editor. A terminal that is not the controlling one
// (a new session, as setsid and su make; a session whose leader has gone)
// has no foreground to defer to.
bool in_the_background() {
  const pid_t foreground = ::tcgetpgrp(kInput);
  return foreground != -1 && foreground != ::getpgrp();
}

// The system discards a stop where the process group is orphaned: where no
// member's parent is in the session but outside the group. Asked of the
// program's parent: outside the session as a session leader's is, and as
// one's is whose shell has gone (the job survives it with SIGHUP ignored).
bool stops_are_discarded() { return ::getsid(::getppid()) != ::getsid(0); }

// From the foreground with SIGTTOU let in where it is the wait's, so that
// the system stops the job rather than change a shell's settings should the
// shell have just taken the terminal; else with it blocked, so that another
// part's handler of it neither runs nor fails the call. Only calls that a
// signal handler may make.
bool set_modes(const termios& modes, bool from_the_foreground) {
  sigset_t mask = between;
  if (from_the_foreground && kinds[SIGTTOU] == Kind::stop) {
    sigdelset(&mask, SIGTTOU);
  } else {
    sigaddset(&mask, SIGTTOU);
  }
  sigset_t was;
  ::sigprocmask(SIG_SETMASK, &mask, &was);
  int result = 0;
  do {
    result = ::tcsetattr(kInput, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);
  ::sigprocmask(SIG_SETMASK, &was, nullptr);
  return result == 0;
}

// Puts back the settings the wait found. In the background too while the
// terminal still has the wait's, as bash leaves it when it takes the
// terminal back at once after sending a job SIGHUP.
void restore_the_terminal() {
  if (!holding) return;
  holding = false;
  const bool foreground = !in_the_background();
  if (foreground || has_the_waits_modes()) {
    (void)set_modes(line_modes, foreground);
  }
}

// Nothing is reported from here: the dialogue's own writes report a
// terminal that has gone.
void show(std::string_view bytes) { (void)write_all(kStandardOutput, bytes); }

// So that what the shell writes next (Terminated, Stopped) starts a line.
void end_open_line() {
  if (!shown->line_open) return;
  show("\n");
  shown->line_open = false;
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

// A fault, or an abort from within, cannot wait for the loop, so this
// restores the terminal itself; the signal then ends the program.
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

constexpr int kStops[] = {SIGTSTP, SIGTTIN, SIGTTOU};

Kind kind_of(int signal) {
  if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
    return Kind::stop;
  }
  // SIGABRT too, which abort() raises from within (a failed check).
  if (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE ||
      signal == SIGILL || signal == SIGABRT) {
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

/// While it lives, a terminal returns each key as it is typed, unechoed;
/// its signal and flow control keys are keys like any other.
///
/// It takes over only the signals that have their default action and that
/// the process lets in (not a profiler's SIGPROF, nor an ignored SIGCONT).
/// The stops stay blocked with their default action: once one is pending,
/// the line is ended, the terminal restored and the stop let in, so that a
/// SIGCONT sent before then still discards it. The ending signals and
/// SIGCONT are let in only while the wait sleeps, and noted; a fault or an
/// abort cannot wait, and its handler restores the terminal itself.
class SingleKeyWait {
 public:
  explicit SingleKeyWait(KeyPrompt& prompt) {
    shown = &prompt;
    line_modes_taken = false;
    holding = false;
    noted_ending = 0;
    noted_continue = 0;
    take_over_signals();
    open_stops_descriptor();
  }

  ~SingleKeyWait() {
    if (noted_ending != 0) end_by(noted_ending);
    restore_the_terminal();
    if (stops_descriptor_ >= 0) ::close(stops_descriptor_);
    for (int signal = 1; signal <= last_signal(); ++signal) {
      if (handled(signal)) {
        ::sigaction(signal, &previous_actions[signal], nullptr);
      }
    }
    // A signal that came after the key does what it would have done.
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }

  SingleKeyWait(const SingleKeyWait&) = delete;
  SingleKeyWait& operator=(const SingleKeyWait&) = delete;

  std::size_t read(char* buffer, std::size_t size) {
    // SIGTTIN is sent again once continued or once the wait looks again.
    bool stop_asked = false;
    for (;;) {
      if (noted_ending != 0) end_by(noted_ending);
      if (noted_continue != 0) {
        noted_continue = 0;
        stop_asked = false;
      }
      if (a_stop_is_pending()) {
        take_the_stops();
        continue;
      }
      const bool background = in_the_background();
      if (background) {
        restore_the_terminal();
        // As a read there: the job stops until continued; the read fails
        // where SIGTTIN is not the program's, or the system discards it.
        if (kinds[SIGTTIN] != Kind::stop || stops_are_discarded()) return 0;
        if (!stop_asked) {
          (void)::killpg(::getpgrp(), SIGTTIN);
          stop_asked = true;
          continue;
        }
      } else {
        hold_the_terminal();
      }
      switch (sleep(!background)) {
        case Woken::by_a_key:
          break;
        case Woken::to_look_again:
          stop_asked = false;
          continue;
        case Woken::by_a_signal:
          continue;
        case Woken::in_vain:
          return 0;
      }
      const ssize_t got = ::read(kInput, buffer, size);
      if (got > 0) end_open_line();
      if (got >= 0) return static_cast<std::size_t>(got);
      // EIO where the shell took the terminal meanwhile, which the loop
      // then finds.
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK &&
          (errno != EIO || !in_the_background())) {
        return 0;
      }
    }
  }

 private:
  enum class Woken { by_a_key, by_a_signal, to_look_again, in_vain };

  static bool handled(int signal) {
    return kinds[signal] == Kind::noted || kinds[signal] == Kind::fault;
  }

  /// Sorts the signals by what the wait does with them, installs the
  /// handlers, and blocks what it keeps blocked between its sleeps.
  void take_over_signals() {
    ::sigprocmask(SIG_BLOCK, nullptr, &before);
    sigemptyset(&stops_);
    between = before;
    in_sleep_ = before;
    for (int signal = 1; signal <= last_signal(); ++signal) {
      kinds[signal] = kind_of(signal);
      if (kinds[signal] == Kind::left) continue;
      if (sigismember(&before, signal) == 1 ||
          ::sigaction(signal, nullptr, &previous_actions[signal]) != 0 ||
          previous_actions[signal].sa_handler != SIG_DFL) {
        kinds[signal] = Kind::left;
      } else if (kinds[signal] != Kind::fault) {
        sigaddset(&between, signal);
      }
      if (kinds[signal] == Kind::stop) {
        sigaddset(&stops_, signal);
        sigaddset(&in_sleep_, signal);
      }
    }
    ::sigprocmask(SIG_SETMASK, &between, nullptr);
    for (int signal = 1; signal <= last_signal(); ++signal) {
      if (!handled(signal)) continue;
      struct sigaction action {};
      action.sa_handler = kinds[signal] == Kind::fault ? restore_and_end : note;
      // One at a time, and the restore never stopped on SIGTTOU.
      action.sa_mask = between;
      sigaddset(&action.sa_mask, SIGTTOU);
      action.sa_flags = SA_ONSTACK;  // a sanitizer's stack, where it has one
      ::sigaction(signal, &action, nullptr);
    }
  }

  // Wakes the sleep once a stop has come, without taking it: a signalfd is
  // readable while one is pending; a kqueue records each one sent, blocked
  // or not, until read. Without one (no descriptor free, or too high for
  // select()), the wait looks again in a while.
  void open_stops_descriptor() {
#ifdef __linux__
    stops_descriptor_ = ::signalfd(-1, &stops_, SFD_CLOEXEC | SFD_NONBLOCK);
#else
    stops_descriptor_ = ::kqueue();
    if (stops_descriptor_ >= FD_SETSIZE) {
      ::close(stops_descriptor_);
      stops_descriptor_ = -1;
    }
    if (stops_descriptor_ < 0) return;
    for (const int stop : kStops) {
      if (sigismember(&stops_, stop) != 1) continue;
      struct kevent watch {};
      EV_SET(&watch, stop, EVFILT_SIGNAL, EV_ADD | EV_CLEAR, 0, 0, nullptr);
      (void)::kevent(stops_descriptor_, &watch, 1, nullptr, 0, nullptr);
    }
#endif
  }

  bool a_stop_is_pending() const {
    sigset_t pending;
    ::sigpending(&pending);
    return std::any_of(std::begin(kStops), std::end(kStops), [&](int stop) {
      return sigismember(&stops_, stop) == 1 &&
             sigismember(&pending, stop) == 1;
    });
  }

  // Sleeps, with the noted signals let in, until a key may be read (where
  // `for_a_key`), a signal has come, or it is time to look again.
  Woken sleep(bool for_a_key) const {
    const timespec look_again{0, kLookAgainNs};
#ifdef __linux__
    pollfd watched[] = {{stops_descriptor_, POLLIN, 0}, {kInput, POLLIN, 0}};
    const int ready =
        ::ppoll(watched, for_a_key ? 2 : 1, &look_again, &in_sleep_);
    const bool key = for_a_key && ready > 0 && watched[1].revents != 0;
#else
    // select(), as macOS's poll() does not wait on terminals.
    fd_set watched;
    FD_ZERO(&watched);
    if (for_a_key) FD_SET(kInput, &watched);
    if (stops_descriptor_ >= 0) FD_SET(stops_descriptor_, &watched);
    const int ready =
        ::pselect(std::max(kInput, stops_descriptor_) + 1, &watched, nullptr,
                  nullptr, &look_again, &in_sleep_);
    if (ready > 0 && stops_descriptor_ >= 0 &&
        FD_ISSET(stops_descriptor_, &watched)) {
      // Read before the loop asks what is pending, so that a stop sent
      // since leaves an event of its own.
      struct kevent came[std::size(kStops)];
      const timespec now{};
      (void)::kevent(stops_descriptor_, nullptr, 0, came,
                     static_cast<int>(std::size(came)), &now);
    }
    const bool key = for_a_key && ready > 0 && FD_ISSET(kInput, &watched);
#endif
    if (key) return Woken::by_a_key;
    if (ready == 0) return Woken::to_look_again;
    return ready > 0 || errno == EINTR ? Woken::by_a_signal : Woken::in_vain;
  }

  // In the foreground: sets the wait's settings where the terminal lacks
  // them, with those to restore taken afresh, as the user may have changed
  // them while stopped (but zsh gives back the wait's own). The prompt is
  // shown again where the wait ended its line for a stop, or where the
  // shell has had the terminal since the wait held it.
  void hold_the_terminal() {
    termios now{};
    if (::tcgetattr(kInput, &now) != 0) return;
    if (holding && same_modes(now, single_key_modes)) return;
    if (!line_modes_taken || !same_modes(now, single_key_modes)) {
      line_modes = now;
      single_key_modes = now;
      single_key_modes.c_lflag &=
          ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      single_key_modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
      single_key_modes.c_cc[VMIN] = 1;
      single_key_modes.c_cc[VTIME] = 0;
      line_modes_taken = true;
    }
    if (!set_modes(single_key_modes, true)) return;
    holding = true;
    if (held_before_ || !shown->line_open) {
      end_open_line();
      show(shown->text);
      shown->line_open = !shown->text.empty();
    }
    held_before_ = true;
  }

  // Lets in the pending stops: the job stops until continued, unless a
  // SIGCONT has discarded them meanwhile. The line is ended and the terminal
  // restored first, unless the system discards them.
  static void take_the_stops() {
    if (!stops_are_discarded()) {
      end_open_line();
      restore_the_terminal();
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigprocmask(SIG_SETMASK, &between, nullptr);
  }

  // Ends the program as `signal` does by default: the wait took it over,
  // so `before` lets it in.
  static void end_by(int signal) {
    end_open_line();
    restore_the_terminal();
    (void)::signal(signal, SIG_DFL);
    (void)::raise(signal);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }

  sigset_t stops_{};     // the stops the wait took over
  sigset_t in_sleep_{};  // before the wait, and the stops
  int stops_descriptor_ = -1;
  bool held_before_ = false;
};

}  // namespace

std::size_t read_key_at_terminal(char* buffer, std::size_t size,
                                 KeyPrompt& prompt) {
  SingleKeyWait wait(prompt);
  return wait.read(buffer, size);
}
