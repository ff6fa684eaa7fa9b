/*
 * Passes output to the platform's write_to and keeps the errno of a failed write, so that the
 * failure can be put into words later. Both write methods go through write_through, which sets
 * output_error_; report_output_failure turns that value into one line on standard error. Call it
 * only once output_failed() is true, as an output_error_ of 0 matches no cause and would be
 * printed as a number.
 */
#include "console/standard_streams.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <limits>

StandardStreams::StandardStreams()
    : output_(output_to(kStandardOutput)),
      input_is_console_(is_console(kStandardInput)) {}

bool StandardStreams::write(std::string_view bytes) {
  return write_through(output_, bytes);
}

bool StandardStreams::write_to_be_read(std::string_view bytes) {
  return write_through(readable_output_to(kStandardOutput), bytes);
}

bool StandardStreams::write_through(const Output& output,
                                    std::string_view bytes) {
  if (write_to(output, bytes)) return true;
  // A reader that has gone (EPIPE) still gives false but leaves output_error_ as it was.
  if (errno != EPIPE) output_error_ = errno;
  return false;
}

const ReadersTexts& StandardStreams::readers_texts() {
  return reader_reads_chinese() ? kChineseTexts : kEnglishTexts;
}

namespace {

struct Cause {
  int error;
  // A pointer to member, so that one table serves both languages.
  std::string_view ReadersTexts::*text;
};
constexpr Cause kCauses[] = {
    {ENOSPC, &ReadersTexts::no_space_left},
    {EFBIG, &ReadersTexts::file_too_large},
#ifdef EDQUOT  // a disk quota, which Windows has no errno for
    {EDQUOT, &ReadersTexts::quota_exceeded},
#endif
    {EIO, &ReadersTexts::input_output_error},
};

// The line's room, in either language: its start, the longest cause or an
// error's number, and the line end.
// A sign and every digit of the longest int.
constexpr std::size_t kLongestNumber = std::numeric_limits<int>::digits10 + 2;
// Worked out at compile time from the texts and kCauses, so a longer text or a new cause enlarges
// the buffer; append checks no bounds and relies on this.
constexpr std::size_t kErrorLineRoom = [] {
  std::size_t room = 0;
  for (const ReadersTexts* texts : {&kChineseTexts, &kEnglishTexts}) {
    std::size_t cause = texts->error_number.size() + kLongestNumber;
    for (const Cause& c : kCauses)
      cause = std::max(cause, (texts->*c.text).size());
    room = std::max(room, texts->output_failed.size() + cause + 1);
  }
  return room;
}();

}  // namespace

void StandardStreams::report_output_failure() const {
  char line[kErrorLineRoom];
  char* end = line;
  const auto append = [&end](std::string_view text) {
    end = std::copy(text.begin(), text.end(), end);
  };
  const ReadersTexts& texts = readers_texts();
  append(texts.output_failed);
  const auto* cause =
      std::find_if(std::begin(kCauses), std::end(kCauses),
                   [this](const Cause& c) { return c.error == output_error_; });
  if (cause != std::end(kCauses)) {
    append(texts.*cause->text);
  } else {
    append(texts.error_number);
    // Stops one byte short of the buffer's end, which keeps room for the line end.
    end = std::to_chars(end, std::end(line) - 1, output_error_).ptr;
  }
  append("\n");
  (void)write_to(readable_output_to(kStandardError),
                 {line, static_cast<std::size_t>(end - line)});
}
