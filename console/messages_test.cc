#include "console/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "console/gbk.h"
#include "test_support/converted.h"

namespace {

std::string utf8_of(char32_t unicode) {
  const auto bytes = three_bytes_of(unicode);
  return {bytes.begin(), bytes.end()};
}

constexpr const char* kNoGbkEncoder =
    "this C library's iconv cannot convert to GBK (musl's only decodes it)";

// Every text is made with the table, so each of its entries is checked
// against iconv, whichever text uses it.
TEST(Messages, AreMadeWithATableThatIconvAgreesWith) {
  if (!iconv_converts("UTF-8", "GBK")) GTEST_SKIP() << kNoGbkEncoder;
  for (const Character& c : kCharacters) {
    const std::string gbk = {static_cast<char>(c.gbk >> 8),
                             static_cast<char>(c.gbk & 0xFF)};
    SCOPED_TRACE(utf8_of(c.unicode));
    EXPECT_EQ(converted(utf8_of(c.unicode), "UTF-8", "GBK"), gbk);
  }
}

// And the conversion through the table: the dialogue's texts, and the
// longest.
TEST(Messages, AreTheirSourcesInGbk) {
  if (!iconv_converts("UTF-8", "GBK")) GTEST_SKIP() << kNoGbkEncoder;
  const auto expect_gbk = [](const auto& text) {
    const std::string utf8(text.utf8().begin(), text.utf8().end());
    SCOPED_TRACE(utf8);
    EXPECT_EQ(text.gbk(), converted(utf8, "UTF-8", "GBK"));
  };
  std::apply([&](const auto&... text) { (expect_gbk(text), ...); },
             std::tie(kBanner, kCalculationPrompt, kRunningLine, kResultLine,
                      kChoiceMenu, kFarewell, kExitPrompt, kUsage));
}

}  // namespace
