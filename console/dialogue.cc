#include "console/dialogue.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Digit values and white space by byte: one look-up per byte instead of
// range comparisons (CONTRIBUTING, tricks: the digit table).
constexpr int kNotADigit = -1;

template <unsigned Base>
constexpr std::array<int, 256> kDigitValues = [] {
  std::array<int, 256> values{};
  values.fill(kNotADigit);
  for (unsigned digit = 0; digit < Base; ++digit) {
    const int value = static_cast<int>(digit);
    if (digit < 10) {
      values['0' + digit] = value;
    } else {
      values['a' + digit - 10] = value;
      values['A' + digit - 10] = value;
    }
  }
  return values;
}();

constexpr std::array<bool, 256> kWhiteSpace = [] {
  std::array<bool, 256> white{};
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
    white[static_cast<unsigned char>(c)] = true;
  }
  return white;
}();

unsigned char byte(const char* at) { return static_cast<unsigned char>(*at); }

char* copy(std::string_view bytes, char* out) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

Dialogue::Dialogue(Streams& streams)
    : streams_(streams),
      output_is_console_(streams.output_is_console()),
      input_is_console_(streams.input_is_console()),
      echoed_(output_is_console_ && input_is_console_),
      next_(input_),
      end_(input_) {}

Dialogue::~Dialogue() { flush(); }

void Dialogue::write(Message message) {
  const std::string_view text = message_text(message);
  if (text.back() != '\n') prompt_ = text;
  end_message(copy(text, start_message()));
}

void Dialogue::write(LineWithK line, std::uint8_t k) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char* out = copy(line.head, start_message());
  if (k >= 16) *out++ = kDigits[k >> 4];
  *out++ = kDigits[k & 15];
  end_message(copy(line.tail, out));
}

bool Dialogue::read_hexadecimal(std::int32_t& target) {
  return read_number<16>(target);
}

bool Dialogue::read_decimal(std::int32_t& target) {
  return read_number<10>(target);
}

bool Dialogue::read_character(char& target) {
  const int c = peek();
  if (c == kEndOfInput) return false;
  target = static_cast<char>(c);
  ++next_;
  return true;
}

bool Dialogue::read_key(char& target) {
  if (next_ == end_ && !refill(Awaited::key)) return false;
  return read_character(target);
}

void Dialogue::drop_pending_line() {
  // What a console has not handed over yet is typed after the prompt: the
  // rest of a line ended with Ctrl-D, or of one at a terminal that hands
  // over keys as they are typed (raw, or -icanon).
  while (input_is_console_ ? next_ != end_ : peek() != kEndOfInput) {
    const auto pending = static_cast<std::size_t>(end_ - next_);
    char* line_end = static_cast<char*>(std::memchr(next_, '\n', pending));
    if (line_end != nullptr) {
      next_ = line_end + 1;
      return;
    }
    next_ = end_;
  }
}

void Dialogue::end() {
  end_open_line();
  flush();
}

int Dialogue::skip_white_space() {
  do {
    char* next = next_;
    while (next != end_ && kWhiteSpace[byte(next)]) ++next;
    next_ = next;
  } while (next_ == end_ && refill());
  return peek();
}

template <unsigned Base>
bool Dialogue::read_number(std::int32_t& target) {
  int c = skip_white_space();
  const bool negative = c == '-';
  if (c == '+' || c == '-') c = take_and_peek();

  bool have_digit = false;
  if constexpr (Base == 16) {
    if (c == '0') {
      c = take_and_peek();
      if (c == 'x' || c == 'X') {
        ++next_;
      } else {
        have_digit = true;
      }
    }
  }

  // Unsigned arithmetic wraps, which keeps exactly the low 32 bits.
  std::uint32_t value = 0;
  const auto& digits = kDigitValues<Base>;
  do {
    char* next = next_;
    for (int digit = 0;
         next != end_ && (digit = digits[byte(next)]) != kNotADigit; ++next) {
      value = value * Base + static_cast<std::uint32_t>(digit);
    }
    have_digit = have_digit || next != next_;
    next_ = next;
  } while (next_ == end_ && refill());

  if (!have_digit) return false;
  if (negative) value = 0U - value;
  target = static_cast<std::int32_t>(value);
  return true;
}

bool Dialogue::refill(Awaited awaited) {
  flush();
  if (exhausted_) {
    end_open_line();
    return false;
  }
  std::size_t got = 0;
  if (awaited == Awaited::key) {
    // At a terminal the wait ends the prompt's line itself, as the key comes.
    KeyPrompt prompt{output_is_console_ ? prompt_ : "", line_open_};
    got = streams_.read_key(input_, kBufferSize, prompt);
    line_open_ = prompt.line_open;
  } else {
    got = streams_.read(input_, kBufferSize);
  }
  if (got == 0) {
    exhausted_ = true;
    if (streams_.end_of_input_ends_the_line()) line_open_ = false;
    end_open_line();
    return false;
  }
  // The console echoed the line it handed over, Enter and all, or the part
  // before Ctrl-D; a single key is not echoed.
  if (echoed_ && awaited == Awaited::input) {
    line_open_ = input_[got - 1] != '\n';
  }
  next_ = input_;
  end_ = input_ + got;
  return true;
}

char* Dialogue::start_message() {
  end_open_line();
  return make_room();
}

char* Dialogue::make_room() {
  constexpr std::size_t kMostDigitsOfK = 2;  // ff
  constexpr std::size_t kRoom = kLongestMessage + kMostDigitsOfK;
  if (sizeof output_ - output_size_ < kRoom) flush();
  return output_ + output_size_;
}

void Dialogue::end_message(const char* end) {
  output_size_ = static_cast<std::size_t>(end - output_);
  if (output_is_console_) line_open_ = end[-1] != '\n';
}

void Dialogue::end_open_line() {
  if (!line_open_) return;
  static constexpr std::string_view kLineEnd = "\n";
  end_message(copy(kLineEnd, make_room()));
}

void Dialogue::flush() {
  if (output_size_ == 0) return;
  if (output_open_ && !streams_.write({output_, output_size_})) {
    // Nobody can see the dialogue any more: it runs to its end as if input
    // were exhausted, rather than go on reading for no one.
    output_open_ = false;
    exhausted_ = true;
    next_ = end_;
  }
  output_size_ = 0;
}
