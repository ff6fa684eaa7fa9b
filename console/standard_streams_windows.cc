// The standard streams on Windows, and the console's single-key read for the
// closing key. The C runtime opens the standard streams in text mode, so its
// _read and _write turn CR LF into LF and back.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX  // std::min and std::max, not the macros
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "console/platform_streams.h"
#include "console/standard_streams.h"
#include "console/utf8.h"

namespace {

constexpr UINT kGbk = 936;

HANDLE handle_of(int descriptor) {
  // The C runtime hands the handle over as an integer.
  return reinterpret_cast<HANDLE>(  // NOLINT(performance-no-int-to-ptr)
      _get_osfhandle(descriptor));
}

// A console shows the text through its own characters, UTF-16, so that it
// reads as Chinese whatever its code page; its code page stays as the user
// set it. The line end is CR LF, as text mode writes it.
long long write_to_console(int descriptor, const char* bytes,
                           std::size_t size) {
  static wchar_t text[kConversionPart];
  static wchar_t shown[2 * kConversionPart];  // room for a CR before each
  const std::size_t part = whole_characters({bytes, size}, kConversionPart);
  const int converted =
      MultiByteToWideChar(kGbk, 0, bytes, static_cast<int>(part), text,
                          static_cast<int>(kConversionPart));
  if (converted == 0) {
    errno = EILSEQ;  // no GBK conversion on this system
    return -1;
  }
  DWORD length = 0;
  for (int i = 0; i < converted; ++i) {
    if (text[i] == L'\n') shown[length++] = L'\r';
    shown[length++] = text[i];
  }
  DWORD written = 0;
  if (WriteConsoleW(handle_of(descriptor), shown, length, &written, nullptr) ==
          FALSE ||
      written != length) {
    errno = EIO;  // a console that can no longer be written to
    return -1;
  }
  return static_cast<long long>(part);
}

// The console's input mode while it waits for a key, put back also when
// Ctrl-Break or closing the window ends the program then.
DWORD line_mode = 0;

BOOL WINAPI put_back_line_mode(DWORD /*event*/) {
  SetConsoleMode(handle_of(platform::kInput), line_mode);
  return FALSE;  // and let Windows end the program as it would
}

// Keys that only change what another key means.
bool is_modifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

const int platform::kQuotaExceeded = 0;  // no errno says so here

bool platform::is_console(int descriptor) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(descriptor), &mode) != FALSE;
}

bool platform::terminal_shows_utf8() { return false; }

// At a console, input ends on Ctrl-Z and Enter, which the console echoes.
bool platform::end_of_input_ends_the_line() { return is_console(kInput); }

long long platform::read_some(char* buffer, std::size_t size) {
  return _read(kInput, buffer, static_cast<unsigned>(size));
}

long long platform::write_some(int descriptor, const char* bytes,
                               std::size_t size) {
  // Whether standard output and standard error are consoles, asked once.
  static const bool console[] = {false, is_console(kOutput),
                                 is_console(kError)};
  if (console[descriptor]) return write_to_console(descriptor, bytes, size);
  return _write(descriptor, bytes, static_cast<unsigned>(size));
}

bool platform::wait_to_retry(int /*descriptor*/) { return errno == EINTR; }

// At a console, the first key that goes down, whether or not it types a
// character (an arrow, F5 and Page Down count), but not Shift, Ctrl, Alt or a
// lock key alone. The console's key events, not the C runtime's _read, which
// would wait for Enter. Ctrl-C is a key like any other here. A file or a
// pipe is read as any other input. Nothing stops the program here, so the
// prompt is never shown again.
std::size_t platform::read_single_key(char* buffer, std::size_t size,
                                      const KeyPrompt& /*prompt*/) {
  auto* const input = handle_of(kInput);
  if (GetConsoleMode(input, &line_mode) == FALSE) {
    return read_standard_input(buffer, size);
  }
  SetConsoleCtrlHandler(put_back_line_mode, TRUE);
  SetConsoleMode(input,
                 line_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
  std::size_t got = 0;
  INPUT_RECORD event{};
  DWORD events = 0;
  while (got == 0 && ReadConsoleInputW(input, &event, 1, &events) != FALSE &&
         events == 1) {
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    if (event.EventType != KEY_EVENT || key.bKeyDown == FALSE ||
        is_modifier(key.wVirtualKeyCode)) {
      continue;
    }
    // The program does not look at the key: one byte stands for it, its
    // character where that is ASCII.
    const wchar_t c = key.uChar.UnicodeChar;
    buffer[0] = c < 0x80 ? static_cast<char>(c) : '\0';
    got = 1;
  }
  SetConsoleMode(input, line_mode);
  SetConsoleCtrlHandler(put_back_line_mode, FALSE);
  return got;
}
