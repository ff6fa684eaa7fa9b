#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "console/gbk.h"
#include "console/messages.h"
#include "test_support/converted.h"

namespace {

std::string in_utf8(std::string_view gbk) {
  std::string out(utf8_room(gbk.size()), '\0');
  out.resize(static_cast<std::size_t>(to_utf8(gbk, out.data()) - out.data()));
  return out;
}

TEST(Utf8, EveryCharacterOfTheTextsIsWhatIconvMakesOfIt) {
  std::string every_character;
  for (const Character& c : kCharacters) {
    every_character += static_cast<char>(c.gbk >> 8);
    every_character += static_cast<char>(c.gbk & 0xFF);
  }
  EXPECT_EQ(in_utf8(every_character), gbk_as_utf8(every_character));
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
  for (const Case& c : cases) EXPECT_EQ(in_utf8(c.gbk), c.utf8);
  // A lead byte at the very end of what is converted, though the byte after
  // it in memory would make it 作.
  EXPECT_EQ(in_utf8(kBanner.gbk().substr(0, 1)), "\xEF\xBF\xBD");
}

TEST(Utf8, PartsEndBetweenCharacters) {
  // The banner: three pairs, then ASCII.
  const std::string_view banner = kBanner.gbk();
  struct Case {
    std::size_t most;
    std::size_t length;
  };
  const Case cases[] = {{2, 2}, {3, 2}, {4, 4},   {5, 4},  {6, 6},
                        {7, 7}, {9, 9}, {10, 10}, {99, 12}};
  for (const Case& c : cases) {
    EXPECT_EQ(whole_characters(banner, c.most), c.length) << c.most;
  }
  EXPECT_EQ(whole_characters("\xD7", 2), 1U);  // a lead byte alone
}

}  // namespace
