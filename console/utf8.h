#ifndef XORCALC_CONSOLE_UTF8_H_
#define XORCALC_CONSOLE_UTF8_H_

#include <cstddef>
#include <string_view>

/// The length of the longest start of `gbk`, at most `most` bytes (two or
/// more), that ends between two characters, for a conversion in parts.
std::size_t whole_characters(std::string_view gbk, std::size_t most);

/// The most bytes of UTF-8 that `gbk_bytes` bytes of GBK can become.
constexpr std::size_t utf8_room(std::size_t gbk_bytes) { return 3 * gbk_bytes; }

/// Writes the program's GBK text in UTF-8, for a terminal that shows UTF-8,
/// to `out`, which has utf8_room(gbk.size()) bytes; returns the end of what
/// it wrote. It knows the characters of the program's own texts, not the
/// whole of GBK: ASCII goes through as it is, and any other pair becomes
/// U+FFFD.
char* to_utf8(std::string_view gbk, char* out);

#endif  // XORCALC_CONSOLE_UTF8_H_
