#ifndef XORCALC_CONSOLE_UTF8_H_
#define XORCALC_CONSOLE_UTF8_H_

#include <string>
#include <string_view>

/// The program's GBK text in UTF-8, for a terminal that shows UTF-8. It knows
/// the characters of the program's own texts, not the whole of GBK: ASCII
/// goes through as it is, and any other pair becomes U+FFFD.
std::string to_utf8(std::string_view gbk);

#endif  // XORCALC_CONSOLE_UTF8_H_
