#ifndef XORCALC_CONSOLE_STREAMS_H_
#define XORCALC_CONSOLE_STREAMS_H_

#include <cstddef>
#include <string_view>

/// What a console shows while the closing key is awaited: the prompt, to be
/// shown again when the program is continued after a stop, and whether its
/// line is open, to be ended first when a signal stops or ends the program.
/// Empty where output is no console. The wait says whether it left the line
/// open.
struct KeyPrompt {
  std::string_view text;
  bool line_open = false;
};

/// The most that the dialogue asks one read for and hands one write: the
/// room of each of its buffers, and of a console's conversions.
inline constexpr std::size_t kMostAtOnce = std::size_t{64} * 1024;

/// The two byte streams a dialogue runs over: the process's standard streams,
/// or memory in tests. The dialogue buffers both sides, so these are called
/// once per buffer, never per character.
class Streams {
 public:
  virtual ~Streams() = default;

  /// Waits for input and reads up to `size` bytes of it into `buffer`.
  /// Returns 0 when input is exhausted or can no longer be read.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;

  /// As read, for the closing key: at a console it waits for a single
  /// keypress, with no Enter and no echo, under `prompt`.
  virtual std::size_t read_key(char* buffer, std::size_t size,
                               KeyPrompt& prompt) = 0;

  /// Writes all of `bytes`. Returns false once output can no longer be
  /// written at all (a full device, a pipe whose reader has gone).
  virtual bool write(std::string_view bytes) = 0;

  /// True when output goes to a console, where a person reads it.
  virtual bool output_is_console() const = 0;

  /// True when input comes from a console, where a person types it as the
  /// dialogue goes, and which echoes what it returns in line mode.
  virtual bool input_is_console() const = 0;

  /// True when the console has ended the prompt's line by the time input
  /// ends there, as a Windows console does on echoing Ctrl-Z and Enter; a
  /// terminal's Ctrl-D, and the end of a file or a pipe, leave it open.
  virtual bool end_of_input_ends_the_line() const = 0;
};

#endif  // XORCALC_CONSOLE_STREAMS_H_
