#ifndef XORCALC_CONSOLE_STANDARD_STREAMS_H_
#define XORCALC_CONSOLE_STANDARD_STREAMS_H_

#include <cstddef>
#include <string_view>

#include "console/streams.h"

/// The process's standard input and output, in the platform's text mode.
/// The texts go out as GBK, except at a terminal whose locale shows UTF-8,
/// which gets them in UTF-8, and at a Windows console, which gets its own
/// characters.
class StandardStreams final : public Streams {
 public:
  StandardStreams();

  std::size_t read(char* buffer, std::size_t size) override;
  std::size_t read_key(char* buffer, std::size_t size,
                       const KeyPrompt& prompt) override;
  bool write(std::string_view bytes) override;
  bool output_is_console() const override { return output_.console; }
  bool input_is_console() const override { return input_is_console_; }
  bool end_of_input_ends_the_line() const override;

  /// True once a write has failed for any reason but a reader that has gone,
  /// which the program, as any filter, takes for the end of its job.
  bool output_failed() const { return output_error_ != 0; }

  /// Says on standard error, shown as standard output's texts are, that
  /// the output could not be written, and why.
  void report_output_failure() const;

 private:
  /// How one output stream shows the texts, decided once.
  struct Output {
    int descriptor;
    bool console;
    bool utf8;
  };
  static Output output_to(int descriptor);
  /// Writes all of `bytes`; false, with errno set, once it cannot.
  static bool write_to(const Output& output, std::string_view bytes);

  Output output_;
  bool input_is_console_;
  int output_error_ = 0;  // errno's value for the failed write
};

/// Reads what standard input there is, waiting for it and retrying calls
/// that may be retried; 0 once input has ended or cannot be read.
std::size_t read_standard_input(char* buffer, std::size_t size);

/// Writes all of `bytes` to one stream, waiting for it and retrying calls
/// that may be retried; false, with errno set, once it cannot. It makes only
/// calls that a signal handler may make.
bool write_all(int descriptor, std::string_view bytes);

#endif  // XORCALC_CONSOLE_STANDARD_STREAMS_H_
