#include "console/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/converted.h"

namespace {

// Each text as iconv makes GBK of its source, which checks the characters'
// table that the catalogue is made with.
TEST(Messages, AreTheirSourcesInGbk) {
  const auto expect_gbk = [](const auto& text) {
    const std::string utf8(text.utf8().begin(), text.utf8().end());
    SCOPED_TRACE(utf8);
    EXPECT_EQ(text.gbk(), converted(utf8, "UTF-8", "GBK"));
  };
  expect_gbk(kBanner);
  expect_gbk(kCalculationPrompt);
  expect_gbk(kRunningLine);
  expect_gbk(kResultLine);
  expect_gbk(kChoiceMenu);
  expect_gbk(kFarewell);
  expect_gbk(kExitPrompt);
  expect_gbk(kUsage);
  expect_gbk(kOutputFailed);
  expect_gbk(kNoSpaceLeft);
  expect_gbk(kFileTooLarge);
  expect_gbk(kQuotaExceeded);
  expect_gbk(kInputOutputError);
  expect_gbk(kErrorNumber);
}

}  // namespace
