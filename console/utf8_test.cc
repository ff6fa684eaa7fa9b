#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "console/messages.h"
#include "testing/converted.h"

namespace {

TEST(Utf8, EveryTextIsWhatIconvMakesOfIt) {
  std::string every_text(kUsage);
  every_text += kOutputFailed;
  for (const std::string_view text : kMessageTexts) every_text += text;
  EXPECT_EQ(to_utf8(every_text), gbk_as_utf8(every_text));
}

TEST(Utf8, WhatNoTextHoldsBecomesTheReplacementCharacter) {
  struct Case {
    std::string gbk;
    std::string utf8;
  };
  const Case cases[] = {
      {"k=ff\n", "k=ff\n"},
      {"\xD7\xF7", "\xE4\xBD\x9C"},  // 作, of the banner
      {"\xB0\xA1", "\xEF\xBF\xBD"},  // 啊, in no text
      {"\xD7", "\xEF\xBF\xBD"},      // a lead byte without its trail
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(to_utf8(c.gbk), c.utf8);
}

}  // namespace
