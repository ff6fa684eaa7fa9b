#include "console/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/converted.h"
#include "test_support/every_text.h"

namespace {

// Each text as iconv makes GBK of its source, which checks the characters'
// table that the catalogue is made with.
TEST(Messages, AreTheirSourcesInGbk) {
  const auto expect_gbk = [](const auto& text) {
    const std::string utf8(text.utf8().begin(), text.utf8().end());
    SCOPED_TRACE(utf8);
    EXPECT_EQ(text.gbk(), converted(utf8, "UTF-8", "GBK"));
  };
  for_every_text(expect_gbk);
}

}  // namespace
