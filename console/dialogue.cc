#include "console/dialogue.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint8_t kNotADigit = 0xFF;

// Digit values by byte, so that a byte is classified with one look-up.
constexpr std::array<std::uint8_t, 256> digit_values(bool hexadecimal) {
  std::array<std::uint8_t, 256> values{};
  for (auto& value : values) value = kNotADigit;
  for (std::uint8_t digit = 0; digit < 10; ++digit) values['0' + digit] = digit;
  if (hexadecimal) {
    for (std::uint8_t digit = 10; digit < 16; ++digit) {
      values['a' + digit - 10] = digit;
      values['A' + digit - 10] = digit;
    }
  }
  return values;
}

constexpr std::array<std::uint8_t, 256> kHexadecimalDigits = digit_values(true);
constexpr std::array<std::uint8_t, 256> kDecimalDigits = digit_values(false);

bool is_white_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

Dialogue::Dialogue(Streams& streams)
    : streams_(streams), next_(input_), end_(input_) {}

Dialogue::~Dialogue() { flush(); }

void Dialogue::write(Message message) {
  append(message_text(message));
  end_message();
}

void Dialogue::write(Message message, std::uint8_t k) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char shown[2];
  std::size_t length = 0;
  if (k >= 16) shown[length++] = kDigits[k >> 4];
  shown[length++] = kDigits[k & 15];

  const std::string_view text = message_text(message);
  const std::size_t mark = text.find(kValueMark);
  append(text.substr(0, mark));
  append({shown, length});
  if (mark != std::string_view::npos) {
    append(text.substr(mark + kValueMark.size()));
  }
  end_message();
}

bool Dialogue::read_hexadecimal(std::int32_t& target) {
  return read_number(true, target);
}

bool Dialogue::read_decimal(std::int32_t& target) {
  return read_number(false, target);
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

bool Dialogue::read_number(bool hexadecimal, std::int32_t& target) {
  int c = peek();
  while (is_white_space(c)) {
    ++next_;
    c = peek();
  }
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    ++next_;
    c = peek();
  }

  bool have_digit = false;
  if (hexadecimal && c == '0') {
    ++next_;
    c = peek();
    if (c == 'x' || c == 'X') {
      ++next_;
      c = peek();
    } else {
      have_digit = true;
    }
  }

  // Unsigned arithmetic wraps, which keeps exactly the low 32 bits.
  const auto& digits = hexadecimal ? kHexadecimalDigits : kDecimalDigits;
  const std::uint32_t base = hexadecimal ? 16 : 10;
  std::uint32_t value = 0;
  while (c != kEndOfInput && digits[c] != kNotADigit) {
    value = value * base + digits[c];
    have_digit = true;
    ++next_;
    c = peek();
  }

  if (!have_digit) return false;
  if (negative) value = 0U - value;
  target = static_cast<std::int32_t>(value);
  return true;
}

bool Dialogue::refill() {
  if (exhausted_) return false;
  flush();
  const std::size_t got = streams_.read(input_, sizeof input_);
  if (got == 0) {
    exhausted_ = true;
    return false;
  }
  next_ = input_;
  end_ = input_ + got;
  return true;
}

void Dialogue::append(std::string_view bytes) {
  if (bytes.size() > sizeof output_ - output_size_) flush();
  std::memcpy(output_ + output_size_, bytes.data(), bytes.size());
  output_size_ += bytes.size();
}

void Dialogue::end_message() {
  if (streams_.output_is_console()) flush();
}

void Dialogue::flush() {
  if (output_size_ == 0) return;
  streams_.write({output_, output_size_});
  output_size_ = 0;
}
