// The standard streams on Windows, and the console's single-key read for the
// closing key. The C runtime opens the standard streams in text mode, so its
// _read and _write turn CR LF into LF and back.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX  // std::min and std::max, not the macros
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string_view>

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
bool write_to_console(int descriptor, std::string_view bytes) {
  static wchar_t text[kMostAtOnce];
  static wchar_t shown[2 * kMostAtOnce];  // room for a CR before each
  while (!bytes.empty()) {
    const std::string_view part =
        bytes.substr(0, whole_characters(bytes, kMostAtOnce));
    const int converted =
        MultiByteToWideChar(kGbk, 0, part.data(), static_cast<int>(part.size()),
                            text, static_cast<int>(kMostAtOnce));
    if (converted == 0) {
      errno = EILSEQ;  // no GBK conversion on this system
      return false;
    }
    DWORD length = 0;
    for (int i = 0; i < converted; ++i) {
      if (text[i] == L'\n') shown[length++] = L'\r';
      shown[length++] = text[i];
    }
    DWORD written = 0;
    if (WriteConsoleW(handle_of(descriptor), shown, length, &written,
                      nullptr) == FALSE ||
        written != length) {
      errno = EIO;  // a console that can no longer be written to
      return false;
    }
    bytes.remove_prefix(part.size());
  }
  return true;
}

// The console's input mode while it waits for a key, restored also when
// Ctrl-Break or closing the window ends the program then.
DWORD line_mode = 0;

BOOL WINAPI restore_line_mode(DWORD /*event*/) {
  SetConsoleMode(handle_of(kStandardInput), line_mode);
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

// The language of Windows' own menus and messages for this user.
bool StandardStreams::reader_reads_chinese() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

bool StandardStreams::is_console(int descriptor) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(descriptor), &mode) != FALSE;
}

// A console shows the texts through its own characters, with no conversion
// to UTF-8.
StandardStreams::Output StandardStreams::output_to(int descriptor) {
  return {descriptor, is_console(descriptor), false};
}

// Elsewhere GBK, the system's code page for the texts, which a Windows
// program's messages are in.
StandardStreams::Output StandardStreams::readable_output_to(int descriptor) {
  return output_to(descriptor);
}

// At a console, input ends on Ctrl-Z and Enter, which the console echoes.
bool StandardStreams::end_of_input_ends_the_line() const {
  return input_is_console_;
}

std::size_t StandardStreams::read(char* buffer, std::size_t size) {
  for (;;) {
    const int got = _read(kStandardInput, buffer, static_cast<unsigned>(size));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool StandardStreams::write_to(const Output& output, std::string_view bytes) {
  if (output.console) return write_to_console(output.descriptor, bytes);
  while (!bytes.empty()) {
    const int put = _write(output.descriptor, bytes.data(),
                           static_cast<unsigned>(bytes.size()));
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || errno != EINTR) {
      if (put == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

// At a console, the first key that goes down, whether or not it types a
// character (an arrow, F5 and Page Down count), but not Shift, Ctrl, Alt or a
// lock key alone. The console's key events, not the C runtime's _read, which
// would wait for Enter. Ctrl-C is a key like any other here. A file or a
// pipe is read as any other input. Nothing stops the program here, so the
// prompt is never shown again.
std::size_t StandardStreams::read_key(char* buffer, std::size_t size,
                                      KeyPrompt& /*prompt*/) {
  auto* const input = handle_of(kStandardInput);
  if (GetConsoleMode(input, &line_mode) == FALSE) return read(buffer, size);
  SetConsoleCtrlHandler(restore_line_mode, TRUE);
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
  SetConsoleCtrlHandler(restore_line_mode, FALSE);
  return got;
}
