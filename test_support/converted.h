#ifndef XORCALC_TEST_SUPPORT_CONVERTED_H_
#define XORCALC_TEST_SUPPORT_CONVERTED_H_

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

/// Whether the platform's iconv converts from `from` to `to`: musl's decodes
/// GBK and GB18030, but makes neither.
inline bool iconv_converts(const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;  // NOLINT
  iconv_close(converter);
  return true;
}

/// `text` converted from the character set `from` to `to` by the platform's
/// iconv, which the tests trust where the program carries its own tables.
inline std::string converted(const std::string& text, const char* from,
                             const char* to) {
  iconv_t converter = iconv_open(to, from);
  // iconv reports failure as the handle -1.
  const auto failed = reinterpret_cast<iconv_t>(-1);  // NOLINT
  EXPECT_NE(converter, failed);
  if (converter == failed) return {};
  std::string in = text;
  std::string out(in.size() * 2 + 16, '\0');
  char* in_next = in.data();
  char* out_next = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  EXPECT_NE(iconv(converter, &in_next, &in_left, &out_next, &out_left),
            static_cast<std::size_t>(-1));
  iconv_close(converter);
  out.resize(out.size() - out_left);
  return out;
}

/// The program's GBK text as a UTF-8 terminal must show it.
inline std::string gbk_as_utf8(const std::string& gbk) {
  return converted(gbk, "GBK", "UTF-8");
}

#endif  // XORCALC_TEST_SUPPORT_CONVERTED_H_
