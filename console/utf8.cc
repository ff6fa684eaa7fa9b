/*
 * Converts GBK text to UTF-8 through a sorted table, and finds where long text can be cut. A
 * caller with a fixed buffer takes a length from whole_characters, then passes that much to
 * to_utf8. Both treat a byte from 0x80 up as starting a pair, so their boundaries agree.
 */
#include "console/utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "console/gbk.h"

namespace {

static_assert(std::is_sorted(std::begin(kCharacters), std::end(kCharacters),
                             [](const Character& a, const Character& b) {
                               return a.gbk < b.gbk;
                             }),
              "in GBK order, for the binary search");

constexpr char32_t kReplacement = 0xFFFD;

char32_t unicode_of(std::uint16_t gbk) {
  const auto* found = std::lower_bound(
      std::begin(kCharacters), std::end(kCharacters), gbk,
      [](const Character& c, std::uint16_t code) { return c.gbk < code; });
  // A code missing from the table lands on the next larger one or the end, hence both tests.
  return found != std::end(kCharacters) && found->gbk == gbk ? found->unicode
                                                             : kReplacement;
}

char* append_utf8(char32_t c, char* out) {
  const auto bytes = three_bytes_of(c);
  return std::copy(bytes.begin(), bytes.end(), out);
}
static_assert(takes_three_bytes(kReplacement));

bool is_lead(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

}  // namespace

std::size_t whole_characters(std::string_view gbk, std::size_t most) {
  if (gbk.size() <= most) return gbk.size();
  std::size_t length = 0;
  for (;;) {
    // The index stays in range, as length never passes most, which is below the size here. Two
    // pairs with most 3 give 2.
    const std::size_t next = length + (is_lead(gbk[length]) ? 2 : 1);
    if (next > most) return length;
    length = next;
  }
}

char* to_utf8(std::string_view gbk, char* out) {
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      *out++ = static_cast<char>(lead);
    } else if (i + 1 < gbk.size()) {
      // Consuming the trail here keeps one below 0x80 from being read as ASCII.
      const auto trail = static_cast<unsigned char>(gbk[++i]);
      out = append_utf8(
          unicode_of(static_cast<std::uint16_t>(lead << 8 | trail)), out);
    } else {
      out = append_utf8(kReplacement, out);  // a lead byte without its trail
    }
  }
  return out;
}
