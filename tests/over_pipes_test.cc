// The built program through pipes and files, as another program drives it,
// and on streams that fail.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "console/messages.h"
#include "test_support/converted.h"
#include "test_support/expected_texts.h"
#include "tests/running_program.h"

namespace {

TEST(ProgramOverPipes, ShowsEachPromptBeforeWaiting) {
  for (const Over over : {Over::pipes, Over::nonblocking_pipes}) {
    Program program(over);
    expect_typical_use(program);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramOverPipes, EndsWithoutWaitingWhenInputEnds) {
  // Input ends once the program waits for more, asleep on the empty pipe:
  // on a pipe left non-blocking too, where it waits for the pipe to be
  // ready and must then take the end for the end.
  struct Case {
    const char* name;
    std::string typed;
    std::string shown;   // after the opening, before input ends
    std::string at_end;  // once it has
  };
  const std::string exit_prompt = text(Message::exit_prompt);
  const Case cases[] = {
      {"at the first prompt", "", "", kExhausted.substr(kOpening.size())},
      {"among the entries", "12 34", with_k(Message::running_line, "12"),
       with_k(Message::running_line, "26") +
           with_k(Message::result_line, "26") + text(Message::choice_menu) +
           exit_prompt},
      {"at the exit prompt", "0\n1\n",
       with_k(Message::result_line, "0") + text(Message::choice_menu) +
           text(Message::farewell) + exit_prompt,
       ""},
  };
  for (const Over over : {Over::pipes, Over::nonblocking_pipes}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (over == Over::pipes ? "" : ", non-blocking"));
      Program program(over);
      EXPECT_EQ(program.screen(kOpening.size()), kOpening);
      program.type(c.typed);
      EXPECT_EQ(program.screen(c.shown.size()), c.shown);
      EXPECT_TRUE(program.waiting());
      program.close_input();
      EXPECT_EQ(program.ending(), "exit 0");
      EXPECT_EQ(program.rest_of_screen(), c.at_end);
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(ProgramOverPipes, WaitsForASlowReaderOnOutputLeftNonBlocking) {
  // Far more output than the pipe holds, read only once the program waits
  // for its reader, so that it finds its output full again and again. The
  // input fits into the smallest pipe, macOS's 16 KiB, whole.
  constexpr int kCalculations = 2500;
  std::string input;
  std::string expected = text(Message::banner);
  for (int i = 0; i < kCalculations; ++i) {
    input += "1 0 2\n";
    expected += text(Message::calculation_prompt) +
                with_k(Message::running_line, "1") +
                with_k(Message::result_line, "1") + text(Message::choice_menu);
  }
  input += "0\n1\n";
  expected += text(Message::calculation_prompt) +
              with_k(Message::result_line, "0") + text(Message::choice_menu) +
              text(Message::farewell) + text(Message::exit_prompt);

  Program program(Over::nonblocking_pipes);
  program.type(input);
  program.close_input();
  EXPECT_TRUE(program.blocked());
  EXPECT_EQ(program.screen(expected.size() + 1), expected);
  EXPECT_EQ(program.ending(), "exit 0");
}

TEST(ProgramOverPipes, RunsWithAStackLimitOf16KiB) {
  // The limit with which cat and true still run.
  if (const auto why = why_16_kib_of_stack_cannot_be_tested(0)) {
    GTEST_SKIP() << *why;
  }
  Program program(Over::pipes, {.stack_kib = 16});
  expect_typical_use(program);
}

// The locales that people run the program under, and the language and the
// characters of its texts for people there: English in ASCII where the
// locale's language is not Chinese, Chinese where it is, in the locale's
// characters, judged by the name where the locale is not installed.
struct ReadersLocale {
  const char* name;
  const ReadersTexts& texts;
  bool utf8;
};
const ReadersLocale kReadersLocales[] = {
    {"C", kEnglishTexts, false},          {"POSIX", kEnglishTexts, false},
    {"C.UTF-8", kEnglishTexts, true},     {"en_US.UTF-8", kEnglishTexts, true},
    {"zh_CN.UTF-8", kChineseTexts, true}, {"zh_CN.GBK", kChineseTexts, false},
};

// A text for people as the program writes it under `locale`.
std::string as_read(const ReadersLocale& locale, std::string_view text) {
  const std::string gbk(text);
  return shows_utf8({.locale = locale.name}, locale.utf8) ? gbk_as_utf8(gbk)
                                                          : gbk;
}

TEST(ProgramOverPipes, AnswersTheOptionsPeopleTryFirstAndIgnoresTheRest) {
  struct Case {
    std::vector<std::string> arguments;
    bool usage = false;
    std::string shown{};
  };
  const std::string version = "xorcalc " XORCALC_VERSION "\n";
  const Case cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--version"}, false, version},
      {{"-V"}, false, version},
      {{"-v"}, false, version},
      {{"--version", "--help"}, false, version},
      {{"foo"}, false, kExhausted},
      {{"-x", "--help"}, false, kExhausted},
  };
  // Over pipes too: the usage, which people read in a pager or a log, in
  // their language and the locale's characters; the dialogue's bytes,
  // which a script reads, never change.
  for (const ReadersLocale& locale : kReadersLocales) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.arguments[0] + " in " + locale.name);
      Program program(Over::pipes,
                      {.arguments = c.arguments, .locale = locale.name});
      program.close_input();
      EXPECT_EQ(program.ending(), "exit 0");
      EXPECT_EQ(program.rest_of_screen(),
                c.usage ? as_read(locale, locale.texts.usage) : c.shown);
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(ProgramOnBrokenStreams, TakesUnreadableInputForExhausted) {
  for (const Over over : {Over::closed_input, Over::directory_input}) {
    Program program(over);
    EXPECT_EQ(program.screen(kExhausted.size() + 1), kExhausted);
    EXPECT_EQ(program.ending(), "exit 0");
    if (testing::Test::HasFailure()) return;
  }
}

// Whatever it was asked to do, the program ends with status 1 and says why
// on standard error, in the reader's language and the locale's characters.
void expect_reported(Over over, std::string_view ReadersTexts::*cause,
                     int error = 0) {
  for (const ReadersLocale& locale : kReadersLocales) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--help"}, {"--version"}}) {
      SCOPED_TRACE(testing::PrintToString(arguments) + " in " + locale.name);
      Program program(over, {.arguments = arguments,
                             .locale = locale.name,
                             .ignored_signal = SIGXFSZ});
      program.type_endlessly("0 2 ");
      EXPECT_EQ(program.ending(), "exit 1");
      std::string line = std::string(locale.texts.output_failed) +
                         std::string(locale.texts.*cause);
      if (error != 0) line += std::to_string(error);
      EXPECT_EQ(program.errors(), as_read(locale, line + "\n"));
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(ProgramOnBrokenStreams, ReportsOutputThatCannotBeWrittenWithItsCause) {
  // Under `ulimit -f`, with SIGXFSZ ignored, as Python leaves it; and with
  // no standard output at all.
  expect_reported(Over::size_limited_output, &ReadersTexts::file_too_large);
  expect_reported(Over::closed_output, &ReadersTexts::error_number, EBADF);
}

TEST(ProgramOnBrokenStreams, ReportsAFullDeviceWithItsCause) {
  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) {
    GTEST_SKIP() << "/dev/full cannot be written here (macOS has none)";
  }
  close(full);
  expect_reported(Over::full_output, &ReadersTexts::no_space_left);
}

TEST(ProgramOnBrokenStreams, EndsPromptlyWhenItsReaderHasGone) {
  // As `xorcalc | head -c 10` with endless input: the broken pipe's signal
  // ends it, or where that is ignored, the failed writes, silently.
  struct Case {
    bool broken_pipe_ignored;
    std::string ending;
  };
  const Case cases[] = {{false, "signal " + std::to_string(SIGPIPE)},
                        {true, "exit 0"}};
  for (const Case& c : cases) {
    Program program(Over::pipes,
                    {.broken_pipe_ignored = c.broken_pipe_ignored});
    EXPECT_FALSE(program.screen(10).empty());
    program.close_output();
    program.type_endlessly("0 2 ");
    EXPECT_EQ(program.ending(), c.ending);
    EXPECT_EQ(program.errors(), "");
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
