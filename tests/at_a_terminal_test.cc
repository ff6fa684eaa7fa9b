// The built program at a terminal, as a person meets it: each prompt shown
// before the wait, the closing key as a single unechoed key, the terminal's
// settings put back, and the texts in the characters the locale names.

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/messages.h"
#include "testing/converted.h"
#include "testing/expected_texts.h"
#include "tests/running_program.h"

namespace {

TEST(ProgramAtATerminal, ShowsEachPromptBeforeWaiting) {
  Program program(Over::terminal);
  expect_typical_use(program);
}

TEST(ProgramAtATerminal, EndsTheLastLineWhenInputEnds) {
  // Ctrl-D at the first prompt, or input from a file that ends there or at
  // the exit prompt: the shell's prompt then starts on a line of its own.
  struct Case {
    Over over;
    std::string typed;
    std::string shown;  // after the opening
  };
  const std::string rest = kExhausted.substr(kOpening.size()) + "\n";
  const Case cases[] = {
      {Over::terminal, "\x04", rest},
      {Over::pipe_to_terminal, "", rest},
      {Over::pipe_to_terminal, "0\n1\n",
       with_k(Message::result_line, "0") + text(Message::choice_menu) +
           text(Message::farewell) + text(Message::exit_prompt) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Program program(c.over);
    EXPECT_EQ(program.screen(kOpening.size()), kOpening);
    program.type(c.typed);
    if (c.over == Over::pipe_to_terminal) program.close_input();
    EXPECT_EQ(program.ending(), "exit 0");
    EXPECT_EQ(program.rest_of_screen(), c.shown);
  }
}

TEST(ProgramAtATerminal, EndsOnASingleKeyAtTheExitPromptWithoutEchoingIt) {
  const std::string_view keys[] = {
      "q",
      "\r",  // Enter, which the keyboard sends as CR
      // The signal keys Ctrl-C, Ctrl-Z and Ctrl-\, and the flow control
      // keys Ctrl-S and Ctrl-Q, are plain keys here.
      "\x03", "\x1a", "\x1c", "\x13", "\x11",
      // Keys that send an escape sequence: the up arrow, F5, Page Down.
      "\x1b[A", "\x1b[15~", "\x1b[6~",
      // A character of several bytes in UTF-8: 中.
      "\xE4\xB8\xAD"};
  for (const std::string_view key : keys) {
    SCOPED_TRACE("key " + testing::PrintToString(std::string(key)));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program);
    expect_ended_by(program, key);
  }
}

TEST(ProgramAtATerminal, EndsOnASingleKeyAtATerminalLeftNonBlocking) {
  Program program(Over::nonblocking_terminal);
  reach_the_exit_prompt(program);
  expect_ended_by(program, "q");
}

TEST(ProgramAtATerminal, TakesAKeyTypedAheadOfTheExitPrompt) {
  // Without echo, which the terminal would interleave with the program's
  // output in any order.
  Program program(Over::terminal);
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  program.type("0\n1\nq");
  EXPECT_EQ(program.ending(), "exit 0");
  EXPECT_EQ(program.rest_of_screen(),
            with_k(Message::result_line, "0") + text(Message::choice_menu) +
                text(Message::farewell) + text(Message::exit_prompt) + "\n");
  program.expect_terminal_as_before();
  EXPECT_EQ(program.left_unread(), "");
}

TEST(ProgramAtATerminal, ChangesOnlyWhatTheWaitForAKeyNeeds) {
  // Line mode, echo, the signal and flow control keys off, one key at a
  // time: nothing else, not the output's processing nor the line's speed.
  // Preset to `stty min 0`, it still waits for the key.
  for (const int minimum : {-1, 0}) {
    SCOPED_TRACE("VMIN " + std::to_string(minimum));
    Program program(Over::echoing_terminal, {.terminal_minimum = minimum});
    reach_the_exit_prompt(program);
    termios expected = program.modes_before();
    expected.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    expected.c_iflag &= ~static_cast<tcflag_t>(IXON);
    expected.c_cc[VMIN] = 1;
    expected.c_cc[VTIME] = 0;
    EXPECT_TRUE(program.in_single_key_mode());
    EXPECT_TRUE(program.waiting());
    program.expect_terminal_modes(expected);
    expect_ended_by(program, "q");
  }
}

TEST(ProgramAtATerminal, PutsTheTerminalBackWhenASignalEndsTheWait) {
  for (const int signal :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    program.send(signal);
    EXPECT_EQ(program.ending(), "signal " + std::to_string(signal));
    program.expect_terminal_as_before();
  }
}

TEST(ProgramAtATerminal, LeavesSignalsAsItsParentIgnoredOrBlockedThem) {
  // As `trap '' INT` and nohup leave them, or a parent that blocks them: the
  // signal, sent during the wait, neither ends the program nor stops the
  // wait for the key.
  struct Case {
    const char* name;
    Start start;
    int signal;
  };
  const Case cases[] = {
      {"SIGINT ignored", {.ignored_signal = SIGINT}, SIGINT},
      {"SIGHUP ignored", {.ignored_signal = SIGHUP}, SIGHUP},
      {"SIGINT blocked", {.blocked_signal = SIGINT}, SIGINT},
      {"SIGTERM blocked", {.blocked_signal = SIGTERM}, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(Over::echoing_terminal, c.start);
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    program.send(c.signal);
    expect_ended_by(program, "q");
  }
}

// The terminal's characters, by the locale's name. A name that no locale
// here has is judged by its codeset part.
TEST(ProgramAtATerminal, WritesTheTextsInTheCharactersTheLocaleNames) {
  struct Case {
    std::string locale;
    bool utf8;
  };
  const Case cases[] = {
      {"C", false},          {"POSIX", false},       {"C.UTF-8", true},
      {"xx_XX.UTF-8", true}, {"xx_XX.utf8@x", true}, {"xx_XX.GB18030", false},
      {"xx_XX", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    Program program(Over::terminal, {.locale = c.locale});
    expect_typical_use(program, c.utf8);
  }
}

// Locales that this machine may lack, made from its locale sources into a
// folder of the test's own.
class ProgramInAnInstalledLocale : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char folder[] = "/tmp/xorcalc-locales-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    for (const char* charmap : {"GBK", "UTF-8"}) {
      const std::string command = "localedef -i zh_CN -f " +
                                  std::string(charmap) + " " + folder_ +
                                  "/zh_CN." + charmap + " >/dev/null 2>&1";
      // NOLINTNEXTLINE(cert-env33-c): a fixed command, in the test's folder
      if (std::system(command.c_str()) != 0) made_ = false;
    }
  }
  static void TearDownTestSuite() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  static inline std::string folder_;
  static inline bool made_ = true;
};

TEST_F(ProgramInAnInstalledLocale, WritesGbkForGbkAndUtf8ForUtf8) {
  if (folder_.empty() || !made_) {
    GTEST_SKIP() << "localedef cannot make zh_CN.GBK and zh_CN.UTF-8 here "
                    "(Debian: locales)";
  }
  for (const bool utf8 : {false, true}) {
    const std::string locale = utf8 ? "zh_CN.UTF-8" : "zh_CN.GBK";
    SCOPED_TRACE(locale);
    Program program(Over::terminal, {.locale = locale, .locale_path = folder_});
    expect_typical_use(program, utf8);
  }
}

TEST(ProgramAtATerminal, ShowsItsUsageInTheTerminalsCharacters) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    Program program(Over::terminal,
                    {.arguments = {"--help"}, .locale = locale});
    EXPECT_EQ(program.ending(), "exit 0");
    const std::string usage(kUsage);
    EXPECT_EQ(program.rest_of_screen(),
              std::string(locale) == "C" ? usage : gbk_as_utf8(usage));
  }
}

}  // namespace
