#ifndef XORCALC_CONSOLE_DIALOGUE_H_
#define XORCALC_CONSOLE_DIALOGUE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/messages.h"
#include "console/streams.h"

/// The calculator's side of the console: it writes the catalogue's messages
/// and takes the user's entries, answers and keys from one input stream.
///
/// Both directions are buffered. Whatever has been written goes out before
/// the dialogue waits for more input, so a prompt is always on the screen
/// while the program waits, and otherwise once the buffer is full, at a
/// console as elsewhere. A read that fails stores nothing and leaves the
/// character that stopped it for the next read. Once input is exhausted, or
/// output can no longer be written, every read fails at once.
///
/// On a console each text starts on a line of its own: a prompt's line that
/// the user has not ended (with Enter, which the console echoes) is ended
/// before the next text, and when input ends there.
class Dialogue {
 public:
  explicit Dialogue(Streams& streams);
  /// Writes whatever is still pending.
  ~Dialogue();
  Dialogue(const Dialogue&) = delete;
  Dialogue& operator=(const Dialogue&) = delete;

  /// Writes a message that shows no value.
  void write(Message message);
  /// Writes a running or result line with k in lowercase hexadecimal.
  void write(LineWithK line, std::uint8_t k);

  /// Reads a hexadecimal entry: optional sign, optional 0x, digits; a longer
  /// number keeps its low 32 bits.
  bool read_hexadecimal(std::int32_t& target);
  /// Reads a decimal answer: optional sign, digits, kept modulo 2^32.
  bool read_decimal(std::int32_t& target);
  /// Reads the next character exactly as it comes, white space included.
  bool read_character(char& target);
  /// Reads the closing key as read_character does. With nothing typed ahead,
  /// a console returns a single keypress, under the last prompt written.
  bool read_key(char& target);
  /// Discards input up to and including the next line feed; at a console,
  /// no further than what it has returned.
  void drop_pending_line();

  /// The room of each direction's buffer: the most that one read asks for,
  /// and that one write takes.
  static constexpr std::size_t kBufferSize = kMostAtOnce;

  /// Ends the dialogue: writes what is pending and, on a console, ends the
  /// last line, so that what comes after the program starts on a line of its
  /// own. Files and pipes get exactly the dialogue.
  void end();

 private:
  static constexpr int kEndOfInput = -1;

  /// The next input character, or kEndOfInput; it stays pending.
  int peek() {
    if (next_ == end_ && !refill()) return kEndOfInput;
    return static_cast<unsigned char>(*next_);
  }
  /// Takes the pending character and returns the one after it.
  int take_and_peek() {
    ++next_;
    return peek();
  }
  /// Takes white space and returns the character after it, still pending.
  int skip_white_space();
  template <unsigned Base>
  bool read_number(std::int32_t& target);
  /// What a refill waits for: any input, or the closing key.
  enum class Awaited { input, key };
  bool refill(Awaited awaited = Awaited::input);
  /// Where the next message goes, on a line of its own at a console.
  char* start_message();
  /// Room in the output buffer for the longest message.
  char* make_room();
  /// Ends a message at `end`.
  void end_message(const char* end);
  /// On a console, ends the line that a prompt left open.
  void end_open_line();
  void flush();

  Streams& streams_;
  const bool output_is_console_;
  const bool input_is_console_;
  // Input whose echo shows on the same screen as the output.
  const bool echoed_;
  bool exhausted_ = false;
  bool output_open_ = true;
  // On a console: whether the screen's last line is still open.
  bool line_open_ = false;
  // The last message that ended without a line end.
  std::string_view prompt_;
  char* next_;
  char* end_;
  std::size_t output_size_ = 0;
  char input_[kBufferSize];
  char output_[kBufferSize];
};

#endif  // XORCALC_CONSOLE_DIALOGUE_H_
