#include "console/standard_streams.h"

#include <cerrno>
#include <iterator>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

// The one place that touches the operating system. Windows' C runtime opens
// the standard streams in text mode, so its _read and _write turn CR LF into
// LF and back; elsewhere the line end is LF already.
#ifdef _WIN32
HANDLE handle_of(int descriptor) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

bool is_console(int descriptor) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(descriptor), &mode) != 0;
}

long long read_some(char* buffer, std::size_t size) {
  return _read(kInput, buffer, static_cast<unsigned>(size));
}

// A console shows the text through its own characters, UTF-16, so that it
// reads as Chinese whatever its code page; its code page stays as the user
// set it. The line end is CR LF, as text mode writes it.
long long write_to_console(const char* bytes, std::size_t size) {
  constexpr UINT kGbk = 936;
  const int length = static_cast<int>(size);
  std::wstring text(size, L'\0');
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(kGbk, 0, bytes, length, text.data(), length)));
  std::wstring shown;
  shown.reserve(2 * text.size());
  for (const wchar_t c : text) {
    if (c == L'\n') shown += L'\r';
    shown += c;
  }
  DWORD written = 0;
  const BOOL wrote =
      WriteConsoleW(handle_of(kOutput), shown.data(),
                    static_cast<DWORD>(shown.size()), &written, nullptr);
  return wrote && written == shown.size() ? static_cast<long long>(size) : -1;
}

long long write_some(const char* bytes, std::size_t size, bool to_console) {
  if (to_console) return write_to_console(bytes, size);
  return _write(kOutput, bytes, static_cast<unsigned>(size));
}

bool can_retry(int /*descriptor*/) { return errno == EINTR; }

// The console's input mode while it waits for a key, put back also when
// Ctrl-Break or closing the window ends the program then.
DWORD line_mode = 0;

BOOL WINAPI put_back_line_mode(DWORD /*event*/) {
  SetConsoleMode(handle_of(kInput), line_mode);
  return FALSE;  // and let Windows end the program as it would
}

// At a console, its own single-key read: no line editing, no echo, and
// Ctrl-C a key like any other. Not the C runtime's _read, which would wait
// for an LF after Enter's CR. A file or a pipe is read as any other input.
long long read_keypress(char* buffer, std::size_t size) {
  const HANDLE input = handle_of(kInput);
  if (!GetConsoleMode(input, &line_mode)) return read_some(buffer, size);
  SetConsoleCtrlHandler(put_back_line_mode, TRUE);
  constexpr DWORD kLineModes =
      ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
  SetConsoleMode(input, line_mode & ~kLineModes);
  // A keypress is a few characters at most, and older consoles fail a read
  // into a buffer larger than their shared 64 KiB heap.
  constexpr std::size_t kEnough = 256;
  DWORD got = 0;
  const BOOL read = ReadConsoleA(
      input, buffer, static_cast<DWORD>(size < kEnough ? size : kEnough), &got,
      nullptr);
  SetConsoleMode(input, line_mode);
  SetConsoleCtrlHandler(put_back_line_mode, FALSE);
  return read ? static_cast<long long>(got) : 0;
}
#else
bool is_console(int descriptor) { return ::isatty(descriptor) != 0; }

long long read_some(char* buffer, std::size_t size) {
  return ::read(kInput, buffer, size);
}

long long write_some(const char* bytes, std::size_t size, bool /*to_console*/) {
  return ::write(kOutput, bytes, size);
}

// A call interrupted by a signal is tried again. So is one on a stream left
// non-blocking by whoever started the program, once the stream is ready:
// such a stream has not ended. select(), not poll(): macOS's poll() does not
// wait on terminals.
bool can_retry(int descriptor) {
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

// The terminal's settings from before the wait for a key, which a signal
// from outside that ends the program during the wait puts back first.
termios line_modes;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void put_back_line_modes_and_end(int signal) {
  ::tcsetattr(kInput, TCSANOW, &line_modes);
  (void)::signal(signal, SIG_DFL);
  (void)::raise(signal);  // delivered as the handler returns
}

/// While it lives, a terminal hands over each key as it is typed, with no
/// echo, and its signal keys (Ctrl-C, Ctrl-Z, Ctrl-\) are keys like any
/// other. Input already typed stays queued. Other input is left as it is.
class SingleKeyMode {
 public:
  SingleKeyMode() {
    if (::tcgetattr(kInput, &line_modes) != 0) return;
    active_ = true;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction ending {};
      ending.sa_handler = put_back_line_modes_and_end;
      ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      // A signal ignored by whoever started the program stays ignored.
      if (previous_[i].sa_handler != SIG_IGN) {
        ::sigaction(kEndingSignals[i], &ending, nullptr);
      }
    }
    termios modes = line_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(kInput, TCSANOW, &modes);
  }

  ~SingleKeyMode() {
    if (!active_) return;
    ::tcsetattr(kInput, TCSANOW, &line_modes);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }

  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  bool active_ = false;
  struct sigaction previous_[std::size(kEndingSignals)] = {};
};

long long read_keypress(char* buffer, std::size_t size) {
  const SingleKeyMode single_key;
  return read_some(buffer, size);
}
#endif

/// Reads with `read_once`, again where a failed call may be retried;
/// 0 once input has ended or cannot be read.
std::size_t read_retrying(long long (*read_once)(char*, std::size_t),
                          char* buffer, std::size_t size) {
  for (;;) {
    const long long got = read_once(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!can_retry(kInput)) return 0;
  }
}

}  // namespace

StandardStreams::StandardStreams() : output_is_console_(is_console(kOutput)) {}

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  return read_retrying(read_some, buffer, size);
}

std::size_t StandardStreams::read_key(char* buffer, std::size_t size) {
  return read_retrying(read_keypress, buffer, size);
}

bool StandardStreams::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const long long put =
        write_some(bytes.data(), bytes.size(), output_is_console_);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || !can_retry(kOutput)) {
      return false;
    }
  }
  return true;
}
