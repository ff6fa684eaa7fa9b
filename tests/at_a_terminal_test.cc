// The built program at a terminal, as a person meets it: each prompt shown
// before the wait, the closing key as a single unechoed key, the terminal's
// settings put back, and the texts in the characters the locale names.

#include <langinfo.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "test_support/converted.h"
#include "test_support/expected_texts.h"
#include "tests/running_program.h"

namespace {

TEST(ProgramAtATerminal, EndsTheLastLineWhenInputEnds) {
  // Ctrl-D at the first prompt, or input from a file that ends there or at
  // the exit prompt: each prompt that input's end meets is ended, so that
  // each text, and then the shell's prompt, starts on a line of its own.
  struct Case {
    Over over;
    std::string typed;
    std::string shown;  // after the opening
  };
  const std::string rest = "\n" + with_k(Message::result_line, "0") +
                           text(Message::choice_menu) + "\n" +
                           text(Message::exit_prompt) + "\n";
  const Case cases[] = {
      {Over::terminal, "\x04", rest},
      {Over::pipe_to_terminal, "", rest},
      {Over::terminal, "0\n\x04",  // Ctrl-D at the menu
       with_k(Message::result_line, "0") + text(Message::choice_menu) + "\n" +
           text(Message::exit_prompt) + "\n"},
      // Input from a file shows nothing on the screen: the program ends
      // each prompt's line itself.
      {Over::pipe_to_terminal, "0\n1\n",
       "\n" + with_k(Message::result_line, "0") + text(Message::choice_menu) +
           "\n" + text(Message::farewell) + text(Message::exit_prompt) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Program program(c.over);
    EXPECT_EQ(program.screen(kOpening.size()), kOpening);
    program.type(c.typed);
    if (c.over == Over::pipe_to_terminal) program.close_input();
    EXPECT_EQ(program.ending(), "exit 0");
    EXPECT_EQ(program.rest_of_screen(), c.shown);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, EndsALineThatTheUserLeftOpenBeforeTheNextText) {
  // What the terminal echoes, then what the program writes, up to the exit
  // prompt, where a single key ends it.
  struct Step {
    std::string typed;
    std::string shown;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Over over = Over::echoing_terminal;
    Start::Typed typed = Start::Typed::lines;
  };
  const std::string result = with_k(Message::result_line, "0");
  const std::string menu = text(Message::choice_menu);
  const std::string exit_prompt = text(Message::exit_prompt);
  const std::string goodbye = text(Message::farewell) + exit_prompt;
  const Case cases[] = {
      {"the up arrow and Enter at the entry prompt",
       {{"\x1b[A\n", "^[[A\n" + result + menu + "\n" + exit_prompt}}},
      {"a typo among the entries",
       {{"12 zz\n", "12 zz\n" + with_k(Message::running_line, "12") +
                        with_k(Message::result_line, "12") + menu + "\n" +
                        exit_prompt}}},
      {"an answer handed over with Ctrl-D",
       {{"0\n", "0\n" + result + menu}, {"1 \x04", "1 \n" + goodbye}}},
      // As `stty -icanon` and `stty raw` leave it, where the terminal hands
      // over keys as they are typed: what follows the answer on its line is
      // dropped, and the next key typed ends the program.
      {"-icanon, an answer and a space",
       {{"0 ", "0 \n" + result + menu}, {"1 ", "1 \n" + goodbye}},
       Over::echoing_terminal,
       Start::Typed::keys},
      {"raw, where Enter is CR",
       {{"0\r", "\n" + result + menu}, {"1\r", "\n" + goodbye}},
       Over::terminal,
       Start::Typed::raw_keys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(c.over, {.typed = c.typed});
    EXPECT_EQ(program.screen(kOpening.size()), kOpening);
    for (const Step& step : c.steps) {
      program.type(step.typed);
      EXPECT_EQ(program.screen(step.shown.size()), step.shown);
    }
    EXPECT_TRUE(program.waiting());
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, ReportsATerminalThatHasGone) {
  // A hang-up, after which every write fails (EIO), in GBK and in UTF-8; at
  // a terminal that is not its controlling terminal, which sends it no
  // SIGHUP.
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "GBK");
    Program program(Over::terminal_of_another_session,
                    {.locale = utf8 ? "C.UTF-8" : "C"});
    const std::string opening = utf8 ? gbk_as_utf8(kOpening) : kOpening;
    EXPECT_EQ(program.screen(opening.size()), opening);
    EXPECT_TRUE(program.waiting());
    program.hang_up();
    EXPECT_EQ(program.ending(), "exit 1");
    if (testing::Test::HasFailure()) return;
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
    if (testing::Test::HasFailure()) return;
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
    if (testing::Test::HasFailure()) return;
  }
}

// Every signal whose default action ends a process, but SIGKILL, which no
// process can catch, and those that AddressSanitizer handles itself.
std::vector<int> ending_signals() {
  std::vector<int> signals = {
      SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
      SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,
      SIGXCPU, SIGXFSZ, SIGPROF, SIGSYS,  SIGVTALRM,
  };
  // Those that some systems alone have.
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGEMT
  signals.push_back(SIGEMT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
    signals.push_back(real_time);
  }
#endif
#ifdef __SANITIZE_ADDRESS__
  std::erase_if(signals, [](int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
  });
#endif
  return signals;
}

TEST(ProgramAtATerminal, PutsTheTerminalBackWhenASignalEndsTheWait) {
  for (const int signal : ending_signals()) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program);
    expect_ended_by_signal(program, signal);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, PutsTheTerminalBackWhenItFaultsDuringTheWait) {
  // A library loaded into the program fails in its own signal handler, as
  // a bug or a failed check does: the fault, raised by the code itself,
  // cannot wait. AddressSanitizer reports SIGSEGV and SIGBUS itself.
  if (const auto why = why_preloading_cannot_be_tested()) {
    GTEST_SKIP() << *why;
  }
  struct Case {
    const char* fault;
    int signal;
  };
  std::vector<Case> cases = {{"abort", SIGABRT}};
#ifndef __SANITIZE_ADDRESS__
  cases.insert(cases.end(), {{"segv", SIGSEGV}, {"bus", SIGBUS}});
#endif
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
  cases.push_back({"trap", SIGTRAP});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Program program(Over::echoing_terminal,
                    {.preloaded = XORCALC_FAULTING_STAND_IN,
                     .environment = {std::string("XORCALC_FAULT=") + c.fault}});
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    program.send(SIGPROF);
    EXPECT_EQ(program.ending(), "signal " + std::to_string(c.signal));
    EXPECT_EQ(program.rest_of_screen(), "\n");
    program.expect_terminal_as_before();
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, KeepsTheSettingsItFoundWhenAnotherProcessChangesOne) {
  // As `stty -F` from another terminal does, or a change made on the
  // terminal's other side, while the program waits for the key: the
  // program holds the terminal throughout, shows nothing again, and puts
  // back the settings it found.
  struct Case {
    const char* name;
    void (*change)(termios&);
  };
  const Case cases[] = {
      {"echo", [](termios& m) { m.c_lflag |= ECHO; }},
      {"-opost",
       [](termios& m) { m.c_oflag &= ~static_cast<tcflag_t>(OPOST); }},
      {"erase ^H", [](termios& m) { m.c_cc[VERASE] = '\b'; }},
      {"icanon", [](termios& m) { m.c_lflag |= ICANON; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    termios changed = program.terminal_modes();
    c.change(changed);
    program.set_terminal_modes(changed);
    EXPECT_EQ(program.screen(1, std::chrono::milliseconds(700)), "");
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, WaitsOnOrEndsAsTheKeysReadFails) {
  // The read of the key fails once, as a signal, a terminal left
  // non-blocking, a hang-up or a descriptor closed under it make it fail:
  // the program waits on for the key where the read may be made again, and
  // ends otherwise, the key left unread.
  if (const auto why = why_preloading_cannot_be_tested()) {
    GTEST_SKIP() << *why;
  }
  struct Case {
    const char* name;
    int error;
    bool waits_on;
  };
  const Case cases[] = {
      {"EINTR", EINTR, true},
      {"EAGAIN", EAGAIN, true},
      {"EIO", EIO, false},
      {"EBADF", EBADF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(
        Over::echoing_terminal,
        {.preloaded = XORCALC_READ_FAILING_STAND_IN,
         .environment = {"XORCALC_READ_ERROR=" + std::to_string(c.error)}});
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    program.type("q");
    EXPECT_EQ(program.ending(), "exit 0");
    EXPECT_EQ(program.rest_of_screen(), "\n");
    program.expect_terminal_as_before();
    EXPECT_EQ(program.left_unread(), c.waits_on ? "" : "q");
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, EndsPromptlyWhenTheTerminalHangsUpAtTheExitPrompt) {
  // Where the hang-up sends it no SIGHUP (not its controlling terminal), or
  // one that it ignores, as under nohup: the read at the exit prompt ends,
  // and the program with it, rather than wait on a terminal that has gone.
  Program program(Over::terminal_of_another_session,
                  {.ignored_signal = SIGHUP});
  reach_the_exit_prompt(program);
  EXPECT_TRUE(program.in_single_key_mode());
  program.hang_up();
  EXPECT_EQ(program.ending(), "exit 1");
}

TEST(ProgramAtATerminal, WaitsOnWhenAnotherPartsHandlerInterruptsAPrompt) {
  // A profiler's SIGPROF, handled with SA_RESTART, while the program waits
  // for an entry, at a terminal that blocks or one left non-blocking, where
  // the program sleeps in select(), which no handler restarts.
  if (const auto why = why_preloading_cannot_be_tested()) {
    GTEST_SKIP() << *why;
  }
  for (const Over over : {Over::echoing_terminal, Over::nonblocking_terminal}) {
    SCOPED_TRACE(over == Over::echoing_terminal ? "blocking" : "non-blocking");
    Program program(over, {.preloaded = XORCALC_PROFILER_STAND_IN});
    EXPECT_EQ(program.screen(kOpening.size()), kOpening);
    EXPECT_TRUE(program.waiting());
    for (int i = 0; i < 5; ++i) program.send(SIGPROF);
    EXPECT_TRUE(program.waiting());
    answer_1_at_the_menu(program);
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, PutsBackATerminalThatIsNotItsControllingTerminal) {
  // As setsid or su start it, or as a job that outlived its shell with
  // SIGHUP ignored: no foreground process group to defer to. Its process
  // group is orphaned, where the system discards a stop: after SIGTSTP the
  // program, which ended the line and put the terminal back for the stop,
  // holds it again and shows the prompt again.
  const std::vector<Over> overs = {
      Over::terminal_of_another_session,
#ifdef __linux__
      Over::terminal_of_an_orphaned_group,
#endif
  };
  for (const Over over : overs) {
    for (const int signal : {0, SIGTERM, SIGTSTP}) {
      SCOPED_TRACE((over == Over::terminal_of_another_session
                        ? "a session's leader, signal "
                        : "an orphaned group, signal ") +
                   std::to_string(signal));
      Program program(over, {.ignored_signal = SIGHUP});
      reach_the_exit_prompt(program);
      if (signal == SIGTERM) {
        expect_ended_by_signal(program, SIGTERM);
      } else {
        EXPECT_TRUE(program.in_single_key_mode());
        const std::string shown =
            signal == 0 ? "" : "\n" + text(Message::exit_prompt);
        if (signal != 0) program.send(signal);
        EXPECT_EQ(
            program.screen(shown.size() + 1, std::chrono::milliseconds(200)),
            shown);
        expect_ended_by(program, "q");
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(ProgramAtATerminal, PutsTheTerminalBackWhenASignalComesOnASmallStack) {
  // Under `ulimit -s 16`, with an environment as large as a shell's.
  // AddressSanitizer's start-up, before the program's, needs more of such a
  // stack than the environment then leaves it now and then.
#ifdef __SANITIZE_ADDRESS__
  constexpr std::size_t kEnvironment = 256;
#else
  constexpr std::size_t kEnvironment = 2048;
#endif
  if (const auto why = why_16_kib_of_stack_cannot_be_tested(kEnvironment)) {
    GTEST_SKIP() << *why;
  }
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Program program(Over::echoing_terminal,
                    {.stack_kib = 16, .environment_bytes = kEnvironment});
    reach_the_exit_prompt(program);
    expect_ended_by_signal(program, SIGTERM);
    if (testing::Test::HasFailure()) break;
  }
}

TEST(ProgramAtATerminal, LeavesSignalsAsTheyWereIgnoredBlockedOrHandled) {
  // As `trap '' INT` and nohup leave them, a parent that blocks them, or a
  // profiler loaded into the program, which handles SIGPROF: the signal,
  // sent during the wait, neither ends the program nor stops the wait for
  // the key.
  struct Case {
    const char* name;
    Start start;
    int signal;
  };
  std::vector<Case> cases = {
      {"SIGINT ignored", {.ignored_signal = SIGINT}, SIGINT},
      {"SIGHUP ignored", {.ignored_signal = SIGHUP}, SIGHUP},
      {"SIGINT blocked", {.blocked_signal = SIGINT}, SIGINT},
      {"SIGTERM blocked", {.blocked_signal = SIGTERM}, SIGTERM},
      {"SIGTSTP blocked", {.blocked_signal = SIGTSTP}, SIGTSTP},
  };
  const auto why = why_preloading_cannot_be_tested();
  if (!why) {
    cases.push_back(
        {"SIGPROF handled", {.preloaded = XORCALC_PROFILER_STAND_IN}, SIGPROF});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(Over::echoing_terminal, c.start);
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    program.send(c.signal);
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
  if (why) GTEST_SKIP() << "SIGPROF handled: " << *why;
}

// The terminal's characters, by the locale's name. A name that no locale
// here has is judged by its codeset part, from the variable that C programs
// take it from: LC_ALL, then LC_CTYPE, then LANG.
TEST(ProgramAtATerminal, WritesTheTextsInTheCharactersTheLocaleNames) {
  struct Case {
    Start start;
    bool utf8;
  };
  const Case cases[] = {
      // The typical use, each prompt shown before the wait.
      {{.locale = "C"}, false},
      {{.locale = "POSIX"}, false},
      {{.locale = "C.UTF-8"}, true},
      {{.locale = "xx_XX.UTF-8"}, true},
      {{.locale = "xx_XX.utf8@x"}, true},
      {{.locale = "xx_XX.GB18030"}, false},
      {{.locale = "xx_XX"}, false},
      // A name that is a character set alone, as macOS's Terminal sets
      // LC_CTYPE and ssh passes it on.
      {{.locale = "", .ctype_locale = "UTF-8", .lang = "C.UTF-8"}, true},
      {{.locale = "", .lang = "UTF-8"}, true},
      {{.locale = "utf8"}, true},
      {{.locale = "GBK"}, false},
      {{.locale = "", .lang = "xx_XX.UTF-8"}, true},
      {{.locale = "", .ctype_locale = "xx_XX.UTF-8"}, true},
      {{.locale = "", .ctype_locale = "xx_XX.GBK", .lang = "xx_XX.UTF-8"},
       false},
      {{.locale = "xx_XX.GBK",
        .ctype_locale = "xx_XX.UTF-8",
        .lang = "xx_XX.UTF-8"},
       false},
      {{.locale = "", .ctype_locale = "C", .lang = "xx_XX.UTF-8"}, false},
      {{.locale = ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("LC_ALL=" + c.start.locale +
                 " LC_CTYPE=" + c.start.ctype_locale + " LANG=" + c.start.lang);
    Program program(Over::terminal, c.start);
    expect_typical_use(program, shows_utf8(c.start, c.utf8));
    if (testing::Test::HasFailure()) break;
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
    const Start start = {.locale = locale, .locale_path = folder_};
    Program program(Over::terminal, start);
    expect_typical_use(program, shows_utf8(start, utf8));
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAtATerminal, ShowsItsUsageInTheReadersLanguageAndCharacters) {
  struct Case {
    const char* locale;
    std::string shown;
  };
  const std::string chinese(kChineseTexts.usage);
  const Case cases[] = {
      {"C", std::string(kEnglishTexts.usage)},
      {"C.UTF-8", std::string(kEnglishTexts.usage)},
      {"zh_CN.UTF-8", gbk_as_utf8(chinese)},
      {"zh_CN.GBK", shows_utf8({.locale = "zh_CN.GBK"}, false)
                        ? gbk_as_utf8(chinese)
                        : chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    Program program(Over::terminal,
                    {.arguments = {"--help"}, .locale = c.locale});
    EXPECT_EQ(program.ending(), "exit 0");
    EXPECT_EQ(program.rest_of_screen(), c.shown);
    if (testing::Test::HasFailure()) return;
  }
}

// Under `ulimit -v`: the program allocates nothing, so wherever it starts at
// all, it runs, in UTF-8 as in GBK.
TEST(ProgramAtATerminal, RunsInWhateverAddressSpaceLetsItStart) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any "
                  "limit here";
#endif
  const auto starts = [](rlim_t kib) {
    Program program(Over::pipes,
                    {.arguments = {"--version"}, .address_space_kib = kib});
    return program.ending() == "exit 0" &&
           program.rest_of_screen() == "xorcalc " XORCALC_VERSION "\n";
  };
  rlim_t fails = 64;
  rlim_t least = rlim_t{256} * 1024;
  if (!limit_applies(RLIMIT_AS, fails)) {
    GTEST_SKIP() << "this system refuses an address-space limit of " << fails
                 << " KiB";
  }
  // The search trusts its bounds only once the limit is seen to hold.
  if (starts(fails)) {
#ifdef __linux__
    FAIL() << "started in " << fails << " KiB: the limit was not applied";
#else
    GTEST_SKIP() << "this system does not hold a process to the limit";
#endif
  }
  ASSERT_TRUE(starts(least));
  while (least - fails > 4) {
    const rlim_t middle = fails + (least - fails) / 2;
    (starts(middle) ? least : fails) = middle;
  }
  for (rlim_t kib = least; kib < least + 256; kib += 16) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    Program help(Over::terminal, {.arguments = {"--help"},
                                  .locale = "C.UTF-8",
                                  .address_space_kib = kib});
    EXPECT_EQ(help.ending(), "exit 0");
    EXPECT_EQ(help.rest_of_screen(), kEnglishTexts.usage);
    Program dialogue(Over::terminal,
                     {.locale = "C.UTF-8", .address_space_kib = kib});
    expect_typical_use(dialogue, true);
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
