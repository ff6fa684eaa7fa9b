#ifndef XORCALC_TEST_SUPPORT_MEMORY_STREAMS_H_
#define XORCALC_TEST_SUPPORT_MEMORY_STREAMS_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/streams.h"

/// What a test puts in a read's target beforehand, to see whether the read
/// stored anything: no entry that a test reads has this value.
inline constexpr std::int32_t kUntouched = 0x5A5A5A5A;

/// Streams over memory for tests. Input arrives as a console hands it over:
/// each read takes from the next of `reads` (an empty one stands for the end
/// of input typed at a console), and input is exhausted after the last one.
/// As a console, both streams are the console's, which echoes each read.
/// Everything written is kept, with how much had been written when each read
/// began, the largest write, and what was called after a write failed.
class MemoryStreams final : public Streams {
 public:
  explicit MemoryStreams(std::vector<std::string> reads, bool console = false)
      : reads_(std::move(reads)), console_(console) {}

  /// Input that arrives one byte at each read.
  static std::vector<std::string> byte_by_byte(std::string_view input) {
    std::vector<std::string> reads;
    for (const char c : input) reads.emplace_back(1, c);
    return reads;
  }

  /// Input as a console hands it over: a line at each read, and what
  /// follows the last line end, as Ctrl-D hands it over.
  static std::vector<std::string> line_by_line(std::string_view input) {
    std::vector<std::string> reads;
    for (std::size_t start = 0; start < input.size();) {
      const std::size_t end =
          std::min(input.find('\n', start), input.size() - 1);
      reads.emplace_back(input.substr(start, end + 1 - start));
      start = end + 1;
    }
    return reads;
  }

  std::size_t read(char* buffer, std::size_t size) override {
    if (failed_writes > 0) ++calls_after_failure;
    written_at_read.push_back(output.size());
    if (current_ == reads_.size()) return 0;
    const std::string& chunk = reads_[current_];
    const std::size_t got = std::min(size, chunk.size() - taken_);
    std::copy_n(chunk.data() + taken_, got, buffer);
    taken_ += got;
    if (taken_ == chunk.size()) {
      ++current_;
      taken_ = 0;
    }
    return got;
  }

  std::size_t read_key(char* buffer, std::size_t size,
                       KeyPrompt& prompt) override {
    ++key_reads;
    key_prompt = prompt;
    return read(buffer, size);
  }

  bool write(std::string_view bytes) override {
    if (failed_writes > 0) ++calls_after_failure;
    ++writes;
    largest_write = std::max(largest_write, bytes.size());
    if (output.size() + bytes.size() > output_limit) {
      ++failed_writes;
      return false;
    }
    output.append(bytes);
    return true;
  }

  bool output_is_console() const override { return console_; }
  bool input_is_console() const override { return console_; }
  bool end_of_input_ends_the_line() const override {
    return end_of_input_echoed;
  }

  std::string output;
  std::size_t writes = 0;
  /// Writes that would take the output past this fail, as on a full device.
  std::size_t output_limit = SIZE_MAX;
  std::vector<std::size_t> written_at_read;
  std::size_t key_reads = 0;
  KeyPrompt key_prompt;  // the last key read's
  std::size_t largest_write = 0;
  std::size_t failed_writes = 0;
  std::size_t calls_after_failure = 0;
  /// As at a Windows console, whose echo of Ctrl-Z and Enter ends the line.
  bool end_of_input_echoed = false;

 private:
  std::vector<std::string> reads_;
  std::size_t current_ = 0;
  std::size_t taken_ = 0;
  bool console_;
};

#endif  // XORCALC_TEST_SUPPORT_MEMORY_STREAMS_H_
