#include "fuzz/checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "console/dialogue.h"
#include "test_support/expected_texts.h"
#include "test_support/memory_streams.h"
#include "test_support/run_in_memory.h"

namespace {

enum class Read { hexadecimal, decimal, character, drop_line };

/// The reads done the plain way, with one index into the whole input: what
/// the buffered reads must agree with however the input is split.
class PlainReader {
 public:
  explicit PlainReader(std::string_view input) : input_(input) {}

  bool read_hexadecimal(std::int32_t& target) { return number(16, target); }
  bool read_decimal(std::int32_t& target) { return number(10, target); }

  bool read_character(char& target) {
    if (at_ == input_.size()) return false;
    target = input_[at_++];
    return true;
  }

  void drop_pending_line() {
    const std::size_t line_end = input_.find('\n', at_);
    at_ = line_end == std::string_view::npos ? input_.size() : line_end + 1;
  }

  std::string_view rest() const { return input_.substr(at_); }

 private:
  bool number(unsigned base, std::int32_t& target) {
    while (is_white_space(peek())) ++at_;
    const bool negative = peek() == '-';
    if (peek() == '+' || peek() == '-') ++at_;
    bool have_digit = false;
    if (base == 16 && peek() == '0') {
      ++at_;
      if (peek() == 'x' || peek() == 'X') {
        ++at_;
      } else {
        have_digit = true;
      }
    }
    std::uint32_t value = 0;
    for (int digit = 0; (digit = digit_value(peek(), base)) >= 0; ++at_) {
      value = value * base + static_cast<std::uint32_t>(digit);
      have_digit = true;
    }
    if (!have_digit) return false;
    target = static_cast<std::int32_t>(negative ? 0U - value : value);
    return true;
  }

  static bool is_white_space(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
  }

  static int digit_value(int c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  int peek() const {
    return at_ < input_.size() ? static_cast<unsigned char>(input_[at_]) : -1;
  }

  std::string_view input_;
  std::size_t at_ = 0;
};

struct Outcome {
  bool succeeded;
  std::int32_t value;
  bool operator==(const Outcome& other) const {
    return succeeded == other.succeeded && value == other.value;
  }
};

constexpr char kUntouchedCharacter = 'Z';

/// Makes one read through `reader`, the dialogue or the plain reading.
template <typename Reader>
Outcome perform(Reader& reader, Read read) {
  std::int32_t number = kUntouched;
  char c = kUntouchedCharacter;
  switch (read) {
    case Read::hexadecimal:
      return {reader.read_hexadecimal(number), number};
    case Read::decimal:
      return {reader.read_decimal(number), number};
    case Read::character:
      return {reader.read_character(c), c};
    case Read::drop_line:
      reader.drop_pending_line();
      return {true, 0};
  }
  return {};
}

std::vector<std::string> split(std::string_view input, std::size_t chunk) {
  std::vector<std::string> reads;
  for (std::size_t at = 0; at < input.size(); at += chunk) {
    reads.emplace_back(input.substr(at, chunk));
  }
  return reads;
}

std::string quoted(std::string_view bytes) {
  std::ostringstream out;
  out << '"';
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out << c;
    } else {
      out << "\\x"
          << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    }
  }
  out << '"';
  return out.str();
}

bool take(std::string_view output, std::size_t& at, std::string_view text) {
  if (output.substr(at, text.size()) != text) return false;
  at += text.size();
  return true;
}

/// A running or result line as it must look: k in lowercase hexadecimal
/// from 0 to ff, without a leading zero.
std::string line_with_k(LineWithK line, std::uint8_t k) {
  char shown[3];
  (void)std::snprintf(shown, sizeof shown, "%x", k);
  return with_k(line, shown);
}

/// Walks the dialogue in `output` and the plain reading of `input` side by
/// side: every k shown must be the XOR of the entries read so far, at most 20
/// running lines per calculation, and a calculation begins again only after
/// an answer of 2 was really read.
std::string check_against_input(std::string_view output,
                                std::string_view input) {
  PlainReader plain(input);
  std::size_t at = 0;
  const auto fail = [&](const std::string& what) {
    return what + " at byte " + std::to_string(at) + " of the output for " +
           quoted(input);
  };
  if (!take(output, at, message_text(Message::banner)))
    return fail("no banner");
  std::int32_t choice = 0;
  do {
    if (!take(output, at, message_text(Message::calculation_prompt))) {
      return fail("no calculation prompt");
    }
    std::uint8_t k = 0;
    for (int entries = 0; entries < 20; ++entries) {
      std::int32_t entry = 0;
      plain.read_hexadecimal(entry);
      k ^= static_cast<std::uint8_t>(entry);
      if (entry == 0) break;
      if (!take(output, at, line_with_k(Message::running_line, k))) {
        return fail("no running line with k=" + std::to_string(k));
      }
    }
    if (!take(output, at, line_with_k(Message::result_line, k))) {
      return fail("no result line with k=" + std::to_string(k));
    }
    if (!take(output, at, message_text(Message::choice_menu)))
      return fail("no choice menu");
    choice = 0;
    plain.read_decimal(choice);
  } while (choice == 2);
  if (choice == 1 && !take(output, at, message_text(Message::farewell))) {
    return fail("no farewell");
  }
  if (!take(output, at, message_text(Message::exit_prompt)))
    return fail("no exit prompt");
  if (at != output.size()) return fail("more after the exit prompt");
  return "";
}

bool ends_with_a_prompt(std::string_view output) {
  constexpr Message kPrompts[] = {Message::calculation_prompt,
                                  Message::choice_menu, Message::exit_prompt};
  return std::ranges::any_of(kPrompts, [output](Message prompt) {
    return output.ends_with(message_text(prompt));
  });
}

/// What a console shows of `output` when it hands over all of `input` at
/// the first prompt, at byte `first_read`: each text on a line of its own.
/// The input's echo ends that prompt's line if the input ends with a line
/// end; the user leaves every later prompt's line open, so the console ends
/// it before what follows, as it ends the last line.
std::string at_a_console(std::string_view output, std::size_t first_read,
                         std::string_view input) {
  std::string shown;
  for (std::size_t i = 0; i <= output.size(); ++i) {
    const bool left_open =
        i > first_read || (i == first_read && !input.ends_with('\n'));
    if (left_open && ends_with_a_prompt(output.substr(0, i))) shown += '\n';
    if (i < output.size()) shown += output[i];
  }
  if (shown.back() != '\n') shown += '\n';
  return shown;
}

}  // namespace

std::string check_reads(std::string_view data) {
  if (data.size() < 2) return "";
  const std::size_t chunk = 1 + static_cast<unsigned char>(data[0]) % 64;
  const auto pattern = static_cast<unsigned char>(data[1]);
  const std::string_view input = data.substr(2);
  const std::size_t reads = 2 * input.size() + 8;

  for (const std::size_t size : {input.size() + 1, chunk}) {
    MemoryStreams streams(split(input, size));
    Dialogue dialogue(streams);
    PlainReader plain(input);
    for (std::size_t i = 0; i < reads; ++i) {
      const auto read = static_cast<Read>((pattern >> (2 * (i % 4))) & 3);
      const Outcome buffered = perform(dialogue, read);
      const Outcome expected = perform(plain, read);
      if (!(buffered == expected)) {
        std::ostringstream problem;
        problem << "read " << i << " of kind " << static_cast<int>(read)
                << " in chunks of " << size << " gave (" << buffered.succeeded
                << ", " << buffered.value << ") instead of ("
                << expected.succeeded << ", " << expected.value << ") on "
                << quoted(input);
        return problem.str();
      }
    }
    std::string rest;
    for (char c = 0; dialogue.read_character(c);) rest += c;
    if (rest != plain.rest())
      return "left " + quoted(rest) + " instead of " + quoted(plain.rest());
  }
  return "";
}

std::string check_dialogue(std::string_view input) {
  MemoryStreams whole({std::string(input)});
  const std::string output = run_in_memory(whole);
  std::string problem = check_against_input(output, input);
  if (!problem.empty()) return problem;
  if (whole.written_at_read.size() > 2)
    return "read again after the end of input";

  MemoryStreams console({std::string(input)}, /*console=*/true);
  if (run_in_memory(console) !=
      at_a_console(output, whole.written_at_read.front(), input)) {
    return "a console sees other output than each text on a line of its own "
           "for " +
           quoted(input);
  }
  // Byte by byte costs a read call each, so only for inputs of typed size.
  if (input.size() <= 4096) {
    MemoryStreams byte_by_byte(MemoryStreams::byte_by_byte(input));
    if (run_in_memory(byte_by_byte) != output) {
      return "input arriving byte by byte gives other output for " +
             quoted(input);
    }
  }
  return "";
}
