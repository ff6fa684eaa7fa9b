#ifndef XORCALC_CONSOLE_STANDARD_STREAMS_H_
#define XORCALC_CONSOLE_STANDARD_STREAMS_H_

#include <cstddef>
#include <string_view>

#include "console/messages.h"
#include "console/streams.h"

/// The standard streams' descriptors, as POSIX and Windows' C runtime number
/// them.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

/// The process's standard input and output, in the platform's text mode,
/// with what the dialogue asks of them decided once, as they are opened.
/// The texts go out as GBK, except at a terminal whose locale shows UTF-8,
/// which gets them in UTF-8, and at a Windows console, which gets its own
/// characters. Each platform's file implements what differs
/// (standard_streams_posix.cc, standard_streams_windows.cc; the build
/// compiles one); standard_streams.cc holds the rest.
class StandardStreams final : public Streams {
 public:
  StandardStreams();

  std::size_t read(char* buffer, std::size_t size) override;
  std::size_t read_key(char* buffer, std::size_t size,
                       KeyPrompt& prompt) override;
  bool write(std::string_view bytes) override;
  /// Writes a text that people read wherever it goes, as the usage, in the
  /// locale's characters, as a program's messages are: UTF-8 at a UTF-8
  /// locale and GBK otherwise, and a Windows console's own at a console.
  /// The dialogue's bytes through a file or a pipe stay GBK.
  bool write_to_be_read(std::string_view bytes);
  bool output_is_console() const override { return output_.console; }
  bool input_is_console() const override { return input_is_console_; }
  bool end_of_input_ends_the_line() const override;

  /// True once a write has failed for any reason but a reader that has gone,
  /// which the program, as any filter, takes for the end of its job.
  bool output_failed() const { return output_error_ != 0; }

  /// Says on standard error, in the reader's language and the locale's
  /// characters, that the output could not be written, and why.
  void report_output_failure() const;

  /// The texts for people in the reader's language, as a program's messages
  /// follow it: Chinese where the language of the locale for messages is
  /// (on Windows, the user's display language), English otherwise.
  static const ReadersTexts& readers_texts();

  /// An output stream and how it shows the texts.
  struct Output {
    int descriptor;
    bool console;
    bool utf8;
  };
  static Output output_to(int descriptor);
  /// Writes all of `bytes` as `output` shows them, retrying what may be
  /// retried; false, with errno set, once it cannot. Where it converts
  /// nothing, it makes only calls that a signal handler may make.
  static bool write_to(const Output& output, std::string_view bytes);

 private:
  static bool is_console(int descriptor);
  static bool reader_reads_chinese();
  /// How a text that people read shows on `descriptor`.
  static Output readable_output_to(int descriptor);
  bool write_through(const Output& output, std::string_view bytes);

  const Output output_;
  const bool input_is_console_;
  int output_error_ = 0;  // errno's value for the failed write
};

#endif  // XORCALC_CONSOLE_STANDARD_STREAMS_H_
