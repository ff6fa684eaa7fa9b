#ifndef XORCALC_CONSOLE_PLATFORM_STREAMS_H_
#define XORCALC_CONSOLE_PLATFORM_STREAMS_H_

#include <cstddef>

#include "console/streams.h"

// The calls on the standard streams that each platform makes its own way:
// standard_streams_posix.cc and standard_streams_windows.cc. The build
// compiles one of them.
namespace platform {

inline constexpr int kInput = 0;
inline constexpr int kOutput = 1;
inline constexpr int kError = 2;

/// errno's value for a write beyond the user's disk quota, where the system
/// has one; 0 where it has none.
extern const int kQuotaExceeded;

/// True when the stream is a terminal or a console.
bool is_console(int descriptor);

/// True when the user's locale says that a terminal shows UTF-8. A console
/// that shows the texts through its own characters, as Windows' does, needs
/// no such conversion: there it is false.
bool terminal_shows_utf8();

/// True when a console that is standard input has ended the prompt's line
/// by the time input ends there.
bool end_of_input_ends_the_line();

/// One read or write call: the count it moved, or -1 with errno set.
long long read_some(char* buffer, std::size_t size);
long long write_some(int descriptor, const char* bytes, std::size_t size);

/// After a call on `descriptor` failed: true when it may be made again, once
/// this has waited until the stream is ready where that is what it lacked.
bool wait_to_retry(int descriptor);

/// Reads the closing key: at a console a single keypress, with no Enter and
/// no echo, under `prompt`, whose text is in the bytes the output shows;
/// elsewhere as read_standard_input. 0 once input has ended. A signal that
/// ends or stops the program meanwhile finds the console put back first,
/// unless the process already ignored or handled it.
std::size_t read_single_key(char* buffer, std::size_t size,
                            const KeyPrompt& prompt);

}  // namespace platform

#endif  // XORCALC_CONSOLE_PLATFORM_STREAMS_H_
