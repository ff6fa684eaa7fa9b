#include "console/dialogue.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint8_t kNotADigit = 0xFF;

// Digit values by byte, so that a byte is classified with one look-up.
constexpr std::array<std::uint8_t, 256> digit_values(std::uint8_t base) {
  std::array<std::uint8_t, 256> values{};
  for (auto& value : values) value = kNotADigit;
  for (std::uint8_t digit = 0; digit < 10; ++digit) values['0' + digit] = digit;
  for (std::uint8_t digit = 10; digit < base; ++digit) {
    values['a' + digit - 10] = digit;
    values['A' + digit - 10] = digit;
  }
  return values;
}

template <unsigned Base>
constexpr std::array<std::uint8_t, 256> kDigitValues = digit_values(Base);

constexpr std::array<bool, 256> kWhiteSpace = [] {
  std::array<bool, 256> white{};
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
    white[static_cast<unsigned char>(c)] = true;
  }
  return white;
}();

unsigned char byte(const char* at) { return static_cast<unsigned char>(*at); }

constexpr std::size_t kMessages = std::size(kMessageTexts);

// Where each message's value mark stands, found once at compile time.
constexpr std::array<std::size_t, kMessages> kValueMarkAt = [] {
  std::array<std::size_t, kMessages> at{};
  for (std::size_t i = 0; i < kMessages; ++i) {
    at[i] = kMessageTexts[i].find(kValueMark);
  }
  return at;
}();

constexpr std::size_t kLongestMessage = [] {
  std::size_t longest = 0;
  for (std::string_view text : kMessageTexts) {
    longest = std::max(longest, text.size());
  }
  return longest;
}();

char* copy(std::string_view bytes, char* out) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

Dialogue::Dialogue(Streams& streams)
    : streams_(streams),
      output_is_console_(streams.output_is_console()),
      next_(input_),
      end_(input_) {}

Dialogue::~Dialogue() { flush(); }

void Dialogue::write(Message message) {
  end_message(copy(message_text(message), make_room()));
}

void Dialogue::write(Message message, std::uint8_t k) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::string_view text = message_text(message);
  const std::size_t mark = kValueMarkAt[static_cast<std::size_t>(message)];
  char* out = copy(text.substr(0, mark), make_room());
  // Both digits are written, and the second kept only when k needs it, so
  // that no branch depends on k.
  const unsigned two_digits = k >= 16 ? 1 : 0;
  out[0] = kDigits[(k >> (4 * two_digits)) & 15];
  out[1] = kDigits[k & 15];
  out += 1 + two_digits;
  if (mark != std::string_view::npos) {
    out = copy(text.substr(mark + kValueMark.size()), out);
  }
  end_message(out);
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

void Dialogue::drop_pending_line() {
  while (peek() != kEndOfInput) {
    const auto pending = static_cast<std::size_t>(end_ - next_);
    char* line_end = static_cast<char*>(std::memchr(next_, '\n', pending));
    if (line_end != nullptr) {
      next_ = line_end + 1;
      return;
    }
    next_ = end_;
  }
}

// The loops below need no bounds check: the byte after the input is a NUL,
// which is neither white space nor a digit, and stops them at the end.

int Dialogue::skip_white_space() {
  do {
    char* next = next_;
    while (kWhiteSpace[byte(next)]) ++next;
    next_ = next;
  } while (next_ == end_ && refill());
  return peek();
}

template <unsigned Base>
bool Dialogue::read_number(std::int32_t& target) {
  int c = skip_white_space();
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    ++next_;
    c = peek();
  }

  bool have_digit = false;
  if (Base == 16 && c == '0') {
    ++next_;
    c = peek();
    if (c == 'x' || c == 'X') {
      ++next_;
    } else {
      have_digit = true;
    }
  }

  // Unsigned arithmetic wraps, which keeps exactly the low 32 bits.
  std::uint32_t value = 0;
  const auto& digits = kDigitValues<Base>;
  do {
    char* next = next_;
    // Most entries have one or two digits. The second is taken by arithmetic
    // instead of a branch, which a random mix of lengths would mispredict.
    const std::uint8_t first = digits[byte(next)];
    if (first != kNotADigit) {
      const std::uint8_t second = digits[byte(next + 1)];
      const std::uint32_t two = second != kNotADigit;
      const std::uint32_t all_if_two = 0U - two;
      value = (value * Base + first) * (1 + (all_if_two & (Base - 1))) +
              (all_if_two & second);
      next += 1 + two;
    }
    for (std::uint8_t digit = 0; (digit = digits[byte(next)]) != kNotADigit;
         ++next) {
      value = value * Base + digit;
    }
    have_digit = have_digit || next != next_;
    next_ = next;
  } while (next_ == end_ && refill());

  if (!have_digit) return false;
  if (negative) value = 0U - value;
  target = static_cast<std::int32_t>(value);
  return true;
}

bool Dialogue::refill() {
  flush();
  if (exhausted_) return false;
  const std::size_t got = streams_.read(input_, kBufferSize);
  if (got == 0) {
    exhausted_ = true;
    return false;
  }
  next_ = input_;
  end_ = input_ + got;
  *end_ = '\0';
  return true;
}

char* Dialogue::make_room() {
  constexpr std::size_t kRoom = kLongestMessage + 2;
  if (sizeof output_ - output_size_ < kRoom) flush();
  return output_ + output_size_;
}

void Dialogue::end_message(const char* end) {
  output_size_ = static_cast<std::size_t>(end - output_);
  if (output_is_console_) flush();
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
