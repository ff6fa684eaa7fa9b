// The built program at the exit prompt as a job of a shell with job control:
// stopped, continued in the foreground or the background, and ended while
// stopped. A job in the background never touches the terminal's settings,
// which are then the foreground's, such as a shell's line editor.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "test_support/converted.h"
#include "test_support/expected_texts.h"
#include "tests/running_program.h"

namespace {

using std::chrono::milliseconds;

// Stopped at the exit prompt: by SIGTSTP, as Ctrl-Z at a shell's terminal,
// with the prompt's line ended, so that the shell's notice starts a line of
// its own, and the terminal put back; or by SIGSTOP, which no process can
// catch, after which the shell puts its own settings back, as bash does.
void stop_at_the_exit_prompt(Program& program, int signal = SIGTSTP) {
  EXPECT_TRUE(program.in_single_key_mode());
  program.send(signal);
  EXPECT_EQ(program.ending(), "stopped " + std::to_string(signal));
  if (signal == SIGSTOP) {
    program.set_terminal_modes(program.modes_before());
  } else {
    EXPECT_EQ(program.screen(1), "\n");
    program.expect_terminal_as_before();
  }
}

// As `fg`: the program shows the exit prompt again, on a line of its own,
// and waits for the key.
void continue_at_the_exit_prompt(
    Program& program, const std::string& shown = text(Message::exit_prompt)) {
  program.continue_in_foreground();
  EXPECT_EQ(program.screen(shown.size()), shown);
  EXPECT_TRUE(program.in_single_key_mode());
}

TEST(ProgramAsAJob, PutsTheTerminalBackWhileStoppedAndWaitsOnOnceContinued) {
  // Stopped once or twice at the same prompt, by each stop signal, as
  // `kill -TTOU` sends it too, on a terminal that blocks or one left
  // non-blocking, in GBK or in UTF-8, with few descriptors open or more
  // than select() can watch.
  struct Case {
    const char* name;
    Over over;
    int signal;
    int stops;
    bool utf8;
    int inherited_descriptors = 0;
  };
  const Case cases[] = {
      {"SIGTSTP", Over::echoing_terminal, SIGTSTP, 1, false},
      {"SIGTSTP twice", Over::echoing_terminal, SIGTSTP, 2, false},
      {"SIGTSTP, non-blocking", Over::nonblocking_terminal, SIGTSTP, 1, false},
      {"SIGTSTP twice, non-blocking", Over::nonblocking_terminal, SIGTSTP, 2,
       false},
      {"SIGTSTP in UTF-8", Over::echoing_terminal, SIGTSTP, 1, true},
      {"SIGTTIN", Over::echoing_terminal, SIGTTIN, 1, false},
      {"SIGTTOU", Over::echoing_terminal, SIGTTOU, 1, false},
      {"SIGSTOP", Over::echoing_terminal, SIGSTOP, 1, false},
      {"SIGSTOP in UTF-8", Over::echoing_terminal, SIGSTOP, 1, true},
      {"SIGTSTP, 1100 descriptors open", Over::echoing_terminal, SIGTSTP, 1,
       false, 1100},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!descriptors_can_reach(c.inherited_descriptors)) {
      skipped = std::string(c.name) +
                ": this system's limit of open descriptors is lower";
      continue;
    }
    Program program(c.over, {.locale = c.utf8 ? "C.UTF-8" : "C",
                             .inherited_descriptors = c.inherited_descriptors});
    reach_the_exit_prompt(program, c.utf8);
    // After SIGSTOP, the prompt's line is still open.
    std::string shown = text(Message::exit_prompt);
    if (c.utf8) shown = gbk_as_utf8(shown);
    if (c.signal == SIGSTOP) shown.insert(0, "\n");
    for (int i = 0; i < c.stops; ++i) {
      stop_at_the_exit_prompt(program, c.signal);
      continue_at_the_exit_prompt(program, shown);
    }
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Waits `time` busily, as a sleep is coarser than that.
void wait_busily(std::chrono::microseconds time) {
  const auto then = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < then) {
  }
}

// Sends `first`, then `second` `apart` later, as a script or a supervisor
// may.
void send_apart(const Program& program, int first,
                std::chrono::microseconds apart, int second) {
  program.send(first);
  wait_busily(apart);
  program.send(second);
}

TEST(ProgramAsAJob, RunsOnWhenContinuedJustAfterAStop) {
  // As a supervisor pauses and resumes it: SIGTSTP, then SIGCONT up to
  // 200 us later, while the stop may still be under way. The program is
  // never left stopped. It shows the prompt again on a line of its own
  // where it took the stop, and nothing where the SIGCONT came first and
  // the system discarded the stop.
  const std::string shown = "\n" + text(Message::exit_prompt);
  for (int trial = 0; trial < 200; ++trial) {
    const auto apart = std::chrono::microseconds(trial);
    SCOPED_TRACE(std::to_string(apart.count()) + " us apart");
    Program program(Over::echoing_terminal, {.supervised = true});
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    send_apart(program, SIGTSTP, apart, SIGCONT);
    std::string screen = program.screen(shown.size(), milliseconds(100));
    EXPECT_TRUE(program.in_single_key_mode());
    program.type("q");
    EXPECT_EQ(program.ending(), "exit 0");
    screen += program.rest_of_screen();
    EXPECT_TRUE(screen == "\n" || screen == shown + "\n") << screen;
    program.expect_terminal_as_before();
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAsAJob, ShowsNothingMoreWhenContinuedWithoutAStopItTook) {
  // As a supervisor that throttles it (cpulimit) does: SIGCONT after
  // SIGCONT, and SIGSTOP with SIGCONT, neither of which the shell sees. The
  // terminal stays the program's throughout, and the prompt is not shown
  // again.
  Program program(Over::echoing_terminal, {.supervised = true});
  reach_the_exit_prompt(program);
  EXPECT_TRUE(program.in_single_key_mode());
  for (int i = 0; i < 20; ++i) program.send(SIGCONT);
  for (int i = 0; i < 5; ++i) send_apart(program, SIGSTOP, {}, SIGCONT);
  EXPECT_EQ(program.screen(1, milliseconds(200)), "");
  expect_ended_by(program, "q");
}

TEST(ProgramAsAJob, EndsThePromptsLineBeforeASignalThatFollowsTheKey) {
  // The key, and a signal that ends the program some microseconds later:
  // whichever ends it, the shell's notice (Terminated) starts a line.
  for (const int signal : {SIGTERM, SIGINT, SIGUSR1}) {
    for (int trial = 0; trial < 30; ++trial) {
      const auto apart = std::chrono::microseconds(10 * trial);
      SCOPED_TRACE("signal " + std::to_string(signal) + ", " +
                   std::to_string(apart.count()) + " us after the key");
      Program program(Over::echoing_terminal);
      reach_the_exit_prompt(program);
      EXPECT_TRUE(program.in_single_key_mode());
      program.type("q");
      wait_busily(apart);
      program.send(signal);
      const std::string ending = program.ending();
      EXPECT_TRUE(ending == "exit 0" ||
                  ending == "signal " + std::to_string(signal))
          << ending;
      EXPECT_EQ(program.rest_of_screen(), "\n");
      program.expect_terminal_as_before();
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(ProgramAsAJob, PutsItsSettingsBackWhenEndedAsTheShellTakesTheTerminal) {
  // As bash sent SIGHUP does: it sends the job SIGHUP and takes the terminal
  // back at once, before the job has put the terminal back. The settings
  // are still the wait's, not the shell's, and go.
  Program program(Over::echoing_terminal);
  reach_the_exit_prompt(program);
  EXPECT_TRUE(program.in_single_key_mode());
  program.move_to_the_background();
  expect_ended_by_signal(program, SIGHUP);
}

// The settings of a shell's line editor, as readline sets them while it
// reads the next command: neither the program's line mode nor its wait.
termios shell_modes(const Program& program) {
  termios modes = program.modes_before();
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

TEST(ProgramAsAJob, StopsAgainUntouchedWhenContinuedInTheBackground) {
  // As `bg`: continued while the shell keeps the terminal, its read stops
  // it again (SIGTTIN), leaving the shell's settings, until `fg`; also where
  // SIGCONT is not the program's to handle, as `trap '' CONT` leaves it.
  struct Case {
    const char* name;
    Start start;
  };
  // The whole job stops, as a read would stop it, another process of it
  // too.
  const Case cases[] = {
      {"SIGCONT as it is", {}},
      {"SIGCONT ignored", {.ignored_signal = SIGCONT}},
      {"SIGCONT blocked", {.blocked_signal = SIGCONT}},
      {"another process in the job", {.companion = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(Over::echoing_terminal, c.start);
    reach_the_exit_prompt(program);
    stop_at_the_exit_prompt(program);
    const termios shell = shell_modes(program);
    program.set_terminal_modes(shell);
    program.send(SIGCONT);
    EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTTIN));
    if (c.start.companion) {
      EXPECT_TRUE(eventually([&] { return program.companion_state() == 'T'; }));
    }
    program.expect_terminal_modes(shell);
    program.set_terminal_modes(program.modes_before());
    continue_at_the_exit_prompt(program);
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAsAJob, PutsTheTerminalBackOnceTheShellHasTakenItUnannounced) {
  // As the shell above does when the one that ran the program is killed:
  // it takes the terminal, and nothing tells the program. The program finds
  // out, puts back the settings, which are still its own, and stops as a
  // read in the background does; also where another part of the process
  // handles SIGTTOU, which the program's own changes must not raise.
  struct Case {
    const char* name;
    Start start;
  };
  std::vector<Case> cases = {{"SIGTTOU as it is", {}}};
  const auto why = why_preloading_cannot_be_tested();
  if (!why) {
    cases.push_back(
        {"SIGTTOU handled", {.preloaded = XORCALC_TTOU_HANDLER_STAND_IN}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(Over::echoing_terminal, c.start);
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    program.move_to_the_background();
    EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTTIN));
    EXPECT_EQ(program.screen(1), "\n");
    program.expect_terminal_as_before();
    continue_at_the_exit_prompt(program);
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
  if (why) GTEST_SKIP() << "SIGTTOU handled: " << *why;
}

TEST(ProgramAsAJob, EndsAsAReadWouldWhereSigttinIsNotItsOwn) {
  // Taken to the background unannounced, where SIGTTIN is ignored, or
  // handled by another part with SA_RESTART, as a key comes: a read there
  // would fail, or be restarted for ever. The program puts the terminal
  // back and ends, and the key is left for the shell.
  struct Case {
    const char* name;
    Start start;
    const char* typed;
    int trials;
  };
  std::vector<Case> cases = {
      {"SIGTTIN ignored", {.ignored_signal = SIGTTIN}, "", 1}};
  const auto why = why_preloading_cannot_be_tested();
  if (!why) {
    cases.push_back({"SIGTTIN handled, a key typed",
                     {.preloaded = XORCALC_TTIN_HANDLER_STAND_IN},
                     "q",
                     6});
  }
  for (const Case& c : cases) {
    for (int trial = 0; trial < c.trials; ++trial) {
      SCOPED_TRACE(std::string(c.name) + ", trial " + std::to_string(trial));
      Program program(Over::echoing_terminal, c.start);
      reach_the_exit_prompt(program);
      EXPECT_TRUE(program.in_single_key_mode());
      program.move_to_the_background();
      program.type(c.typed);
      EXPECT_EQ(program.ending(), "exit 0");
      EXPECT_EQ(program.rest_of_screen(), "\n");
      program.expect_terminal_as_before();
      EXPECT_EQ(program.left_unread(), c.typed);
      if (testing::Test::HasFailure()) return;
    }
  }
  if (why) GTEST_SKIP() << "SIGTTIN handled: " << *why;
}

TEST(ProgramAsAJob, EndsAsAReadWouldWhereItsScriptsJobIsOrphaned) {
  // `sh -c 'xorcalc; :'` typed at an inner shell, which is then killed:
  // the shell above takes the terminal, and the script's job, the program's
  // parent in it, is orphaned in the background, where the system discards
  // a stop and a read fails. The program puts the terminal back and ends.
  Program program(Over::echoing_terminal,
                  {.launch = Start::Launch::by_a_script_in_a_job_of_its_own});
  reach_the_exit_prompt(program);
  EXPECT_TRUE(program.in_single_key_mode());
  program.end_the_inner_shell();
  EXPECT_EQ(program.ending(), "exit 0");
  EXPECT_EQ(program.rest_of_screen(), "\n");
  program.expect_terminal_as_before();
}

TEST(ProgramAsAJob, PutsTheTerminalBackForAStopWhereItsParentHasGone) {
  // `sh -c 'xorcalc & sleep 1' | sleep 100`, then `kill -TSTP`: the
  // program's parent has gone, but its job, which still has `sleep 100`, is
  // not orphaned, and the stop stops it. The terminal is put back first;
  // once continued, the program holds it again under the prompt.
#ifndef __linux__
  GTEST_SKIP() << "Only Linux lets the test adopt the program as a "
                  "subreaper, to see it stop";
#endif
  Program program(Over::echoing_terminal,
                  {.launch = Start::Launch::by_a_parent_that_leaves});
  reach_the_exit_prompt(program);
  EXPECT_TRUE(program.in_single_key_mode());
  program.send(SIGTSTP);
  EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTSTP));
  EXPECT_EQ(program.screen(1), "\n");
  program.expect_terminal_as_before();
  program.send(SIGCONT);
  EXPECT_EQ(program.screen(text(Message::exit_prompt).size()),
            text(Message::exit_prompt));
  expect_ended_by(program, "q");
}

TEST(ProgramAsAJob, ActsOnAStopWithNoDescriptorFree) {
  // Its limit of open descriptors lowered to those it has, as `ulimit -n 3`
  // leaves a program that opens nothing, before it reaches the exit prompt.
  Program program(Over::echoing_terminal);
  if (!program.limit_open_descriptors(64)) {
    GTEST_SKIP() << "this system cannot change another process's limits";
  }
  EXPECT_EQ(program.screen(kOpening.size()), kOpening);
  EXPECT_TRUE(program.waiting());
  EXPECT_TRUE(program.limit_open_descriptors(3));
  answer_1_at_the_menu(program);
  stop_at_the_exit_prompt(program);
  continue_at_the_exit_prompt(program);
  // Room again, for what the sanitizers open as the program ends.
  EXPECT_TRUE(program.limit_open_descriptors(64));
  expect_ended_by(program, "q");
}

TEST(ProgramAsAJob, KeepsASettingChangedWhileItWasStopped) {
  // As `stty -echoctl` typed at the shell before `fg`: the settings to put
  // back are those it is continued with.
  Program program(Over::echoing_terminal);
  reach_the_exit_prompt(program);
  stop_at_the_exit_prompt(program);
  termios changed = program.modes_before();
  changed.c_lflag ^= static_cast<tcflag_t>(ECHOCTL);
  program.set_terminal_modes(changed);
  continue_at_the_exit_prompt(program);
  program.type("q");
  EXPECT_EQ(program.ending(), "exit 0");
  program.expect_terminal_modes(changed);
}

TEST(ProgramAsAJob, StopsOnceForTwoStopsInQuickSuccession) {
  // Two SIGTSTPs some microseconds apart, as a script may send them: one
  // `fg` continues it, every time.
  for (int trial = 0; trial < 40; ++trial) {
    const auto apart = std::chrono::microseconds(5 + trial);
    SCOPED_TRACE(std::to_string(apart.count()) + " us apart");
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program);
    EXPECT_TRUE(program.in_single_key_mode());
    send_apart(program, SIGTSTP, apart, SIGTSTP);
    EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTSTP));
    EXPECT_EQ(program.screen(1), "\n");
    continue_at_the_exit_prompt(program);
    expect_ended_by(program, "q");
    if (testing::Test::HasFailure()) return;
  }
}

// As a shell ends a stopped job, `kill %1`: SIGTERM, then SIGCONT. The job
// ends with SIGTERM's status, and the shell's settings stay as they are.
void end_as_a_shell_does(Program& program, const termios& shell) {
  program.send(SIGTERM);
  program.send(SIGCONT);
  EXPECT_EQ(program.ending(), "signal " + std::to_string(SIGTERM));
  program.expect_terminal_modes(shell);
}

TEST(ProgramAsAJob, EndsUntouchedWhenTerminatedWhileStopped) {
  // As a shell ends a stopped job, `kill %1`: SIGTERM, then SIGCONT; at
  // once, or once it has been continued in the background and stopped
  // again there.
  for (const bool continued_in_the_background : {false, true}) {
    SCOPED_TRACE(continued_in_the_background ? "after bg" : "stopped");
    Program program(Over::echoing_terminal);
    reach_the_exit_prompt(program);
    stop_at_the_exit_prompt(program);
    const termios shell = shell_modes(program);
    program.set_terminal_modes(shell);
    if (continued_in_the_background) {
      program.send(SIGCONT);
      EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTTIN));
    }
    end_as_a_shell_does(program, shell);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ProgramAsAJob, LeavesTheTerminalAloneWhenItReachesTheWaitInTheBackground) {
  // The menu's answer arrives once the shell has taken the terminal back:
  // the program reaches the wait in the background, where its read stops
  // it (SIGTTIN) with the shell's settings untouched, also where SIGTTOU,
  // which would stop a change, is ignored. Then `fg`, after which it puts
  // back the settings it was continued with, not the shell's; or `kill %1`.
#ifndef __linux__
  GTEST_SKIP() << "Only Linux hands a read that began in the foreground its "
                  "line once the job is in the background; macOS and the "
                  "BSDs stop it first, so the wait is not reached so there";
#endif
  for (const int ignored : {0, SIGTTOU}) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(ignored != 0 ? "SIGTTOU ignored, " : "") +
                   (killed ? "kill %1" : "fg"));
      Program program(Over::echoing_terminal, {.ignored_signal = ignored});
      EXPECT_EQ(program.screen(kOpening.size()), kOpening);
      program.type("0\n");
      const std::string results = "0\n" + with_k(Message::result_line, "0") +
                                  text(Message::choice_menu);
      EXPECT_EQ(program.screen(results.size()), results);
      EXPECT_TRUE(program.waiting());
      program.move_to_the_background();
      // The shell's line editor sets the terminal as it reads a command,
      // without echo, as the answer arrives.
      const termios shell = shell_modes(program);
      program.set_terminal_modes(shell);
      program.type("1\n");
      const std::string goodbye =
          text(Message::farewell) + text(Message::exit_prompt) + "\n";
      EXPECT_EQ(program.screen(goodbye.size()), goodbye);
      EXPECT_EQ(program.ending(), "stopped " + std::to_string(SIGTTIN));
      program.expect_terminal_modes(shell);
      if (killed) {
        end_as_a_shell_does(program, shell);
      } else {
        // The shell's settings are not the ones to put back: those it
        // holds the terminal with in the foreground are.
        program.set_terminal_modes(program.modes_before());
        continue_at_the_exit_prompt(program);
        expect_ended_by(program, "q");
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
