#ifndef XORCALC_CONSOLE_STANDARD_STREAMS_H_
#define XORCALC_CONSOLE_STANDARD_STREAMS_H_

#include "console/streams.h"

/// The process's standard input and output, in the platform's text mode.
class StandardStreams final : public Streams {
 public:
  StandardStreams();

  std::size_t read(char* buffer, std::size_t size) override;
  std::size_t read_key(char* buffer, std::size_t size) override;
  bool write(std::string_view bytes) override;
  bool output_is_console() const override { return output_is_console_; }

 private:
  bool output_is_console_;
};

#endif  // XORCALC_CONSOLE_STANDARD_STREAMS_H_
