#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/expected_texts.h"
#include "test_support/memory_streams.h"

namespace {

enum class Read { hexadecimal, decimal };

struct ReadCase {
  Read read;
  std::string input;
  bool succeeds;
  std::int32_t stored;  // kUntouched where the read must store nothing
  std::string pending;  // everything the read must leave for later reads
};

const ReadCase kReadCases[] = {
    {Read::hexadecimal, "12", true, 0x12, ""},
    {Read::hexadecimal, "0x1A", true, 0x1a, ""},
    {Read::hexadecimal, "0X1a", true, 0x1a, ""},
    {Read::hexadecimal, "1a", true, 0x1a, ""},
    {Read::hexadecimal, "1A", true, 0x1a, ""},
    {Read::hexadecimal, "+5", true, 5, ""},
    {Read::hexadecimal, "-1", true, -1, ""},
    {Read::hexadecimal, "-0", true, 0, ""},
    {Read::hexadecimal, "00", true, 0, ""},
    {Read::hexadecimal, "0x0", true, 0, ""},
    {Read::hexadecimal, "7fffffff", true, 0x7fffffff, ""},
    {Read::hexadecimal, "80000000", true, INT32_MIN, ""},
    {Read::hexadecimal, "100000000", true, 0, ""},
    {Read::hexadecimal, "100000005", true, 5, ""},
    {Read::hexadecimal, "123456789abcdef0123", true, -0x3210fedd, ""},
    {Read::hexadecimal, " \t\n\v\f\r7 8", true, 7, " 8"},
    {Read::hexadecimal, "12,34", true, 0x12, ",34"},
    {Read::hexadecimal, "0g", true, 0, "g"},
    {Read::hexadecimal, "1\n", true, 1, "\n"},
    {Read::hexadecimal, std::string("5\0", 2), true, 5, std::string(1, '\0')},
    {Read::hexadecimal, "0x ", false, kUntouched, " "},
    {Read::hexadecimal, "0x", false, kUntouched, ""},
    {Read::hexadecimal, "-z", false, kUntouched, "z"},
    {Read::hexadecimal, "- 5", false, kUntouched, " 5"},
    {Read::hexadecimal, "zz", false, kUntouched, "zz"},
    {Read::hexadecimal, ",34", false, kUntouched, ",34"},
    {Read::hexadecimal, "\xD2\xEC", false, kUntouched, "\xD2\xEC"},
    {Read::hexadecimal, "\x80\xff", false, kUntouched, "\x80\xff"},
    {Read::hexadecimal, "\x1a", false, kUntouched, "\x1a"},  // Ctrl-Z
    {Read::hexadecimal, "", false, kUntouched, ""},
    {Read::hexadecimal, " \n \n", false, kUntouched, ""},
    {Read::decimal, "2", true, 2, ""},
    {Read::decimal, "2abc", true, 2, "abc"},
    {Read::decimal, "-2", true, -2, ""},
    {Read::decimal, "+1", true, 1, ""},
    {Read::decimal, "\n\n 12\n", true, 12, "\n"},
    {Read::decimal, "0x5", true, 0, "x5"},
    {Read::decimal, "4294967298", true, 2, ""},
    {Read::decimal, "99999999999999999999", true, 1661992959, ""},
    {Read::decimal, "a", false, kUntouched, "a"},
    {Read::decimal, "-", false, kUntouched, ""},
    {Read::decimal, "", false, kUntouched, ""},
};

// Runs one read, then takes character by character whatever it left.
void check_read(const ReadCase& c, std::vector<std::string> reads) {
  MemoryStreams streams(std::move(reads));
  Dialogue dialogue(streams);
  std::int32_t target = kUntouched;
  const bool succeeded = c.read == Read::hexadecimal
                             ? dialogue.read_hexadecimal(target)
                             : dialogue.read_decimal(target);
  std::string pending;
  for (char next = 0; dialogue.read_character(next);) pending += next;

  EXPECT_EQ(succeeded, c.succeeds);
  EXPECT_EQ(target, c.stored);
  EXPECT_EQ(pending, c.pending);
}

TEST(DialogueReads, TakeNumbersAndLeaveTheStoppingCharacter) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    check_read(c, {c.input});
  }
}

TEST(DialogueReads, DoNotDependOnHowInputIsSplit) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE("input \"" + c.input + "\" byte by byte");
    check_read(c, MemoryStreams::byte_by_byte(c.input));
  }
}

TEST(DialogueReads, KeepDigitsOfANumberLongerThanTheBuffer) {
  const std::string huge = std::string(1 << 20, 'f') + "0123 x";
  MemoryStreams streams({huge});
  Dialogue dialogue(streams);
  std::int32_t target = 0;
  EXPECT_TRUE(dialogue.read_hexadecimal(target));
  EXPECT_EQ(target, static_cast<std::int32_t>(0xffff0123));
  char next = 0;
  EXPECT_TRUE(dialogue.read_character(next));
  EXPECT_EQ(next, ' ');
}

TEST(DialogueReads, TakeEntriesAcrossTheEndOfAFullBuffer) {
  // The first read fills the input buffer, its last bytes `end`; the next
  // read brings `next`.
  constexpr std::size_t kBuffer = Dialogue::kBufferSize;
  struct Case {
    std::string end;
    std::string next;
    std::vector<std::int32_t> entries;
    std::string pending;
  };
  const Case cases[] = {
      {"12", " 34", {0x12, 0x34}, ""},
      {"1", "2 3", {0x12, 3}, ""},
      {"7", "", {7}, ""},
      {"7", "z", {7}, "z"},
      {"-", "1", {-1}, ""},
      {"0", "x1a", {0x1a}, ""},
      {"0x", "1a", {0x1a}, ""},
      {"5 ", "6", {5, 6}, ""},
      {"ff", "\nz", {0xff}, "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.end + "\" then \"" + c.next + "\"");
    const std::string full = std::string(kBuffer - c.end.size(), ' ') + c.end;
    MemoryStreams streams({full, c.next});
    Dialogue dialogue(streams);
    std::vector<std::int32_t> entries;
    for (std::int32_t entry = 0; dialogue.read_hexadecimal(entry);) {
      entries.push_back(entry);
    }
    std::string pending;
    for (char next = 0; dialogue.read_character(next);) pending += next;
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(pending, c.pending);
  }
}

TEST(DialogueReads, ReadCharacterTakesWhiteSpaceAndFailsAtTheEnd) {
  MemoryStreams streams({" \n"});
  Dialogue dialogue(streams);
  char next = 'x';
  EXPECT_TRUE(dialogue.read_character(next));
  EXPECT_EQ(next, ' ');
  EXPECT_TRUE(dialogue.read_character(next));
  EXPECT_EQ(next, '\n');
  EXPECT_FALSE(dialogue.read_character(next));
  EXPECT_EQ(next, '\n');
}

TEST(DialogueReads, ReadKeyWaitsForAKeypressOnlyWithNothingTypedAhead) {
  struct Case {
    std::vector<std::string> reads;
    bool succeeds;
    char key;
    std::size_t key_reads;
  };
  const Case cases[] = {
      {{"1\nq"}, true, 'q', 0},      // typed ahead with the answer
      {{"1\n", "q"}, true, 'q', 1},  // typed at the exit prompt
      {{"1\n"}, false, 0, 1},        // input ends at the exit prompt
      {{"1", ""}, false, 0, 0},      // input ended before it
  };
  for (const Case& c : cases) {
    MemoryStreams streams(c.reads);
    Dialogue dialogue(streams);
    dialogue.drop_pending_line();
    char key = 0;
    EXPECT_EQ(dialogue.read_key(key), c.succeeds);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(streams.key_reads, c.key_reads);
  }
}

TEST(DialogueReads, ReadKeyWaitsUnderThePromptAtAConsoleOnly) {
  // The prompt to show again after a stop, and whether its line is open,
  // for a console's signals; nothing for a file's.
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "a console" : "a file");
    MemoryStreams streams({"q"}, console);
    Dialogue dialogue(streams);
    dialogue.write(Message::exit_prompt);
    char key = 0;
    EXPECT_TRUE(dialogue.read_key(key));
    EXPECT_EQ(streams.key_prompt.text,
              console ? message_text(Message::exit_prompt) : "");
    EXPECT_EQ(streams.key_prompt.line_open, console);
  }
}

TEST(DialogueReads, DropPendingLineDiscardsThroughTheLineEnd) {
  // At a console, no further than it has handed over: the rest is typed
  // after the prompt, whether the line was ended with Ctrl-D or the
  // terminal hands over keys as they are typed (raw, or -icanon).
  struct Case {
    bool console;
    std::vector<std::string> reads;
    std::size_t taken;  // characters read before the drop
    std::string left;
  };
  const Case cases[] = {
      {false, {"abc\ndef"}, 0, "def"},
      {false, {"\n\n"}, 0, "\n"},
      {false, {"abc"}, 0, ""},
      {false, {""}, 0, ""},
      {false, {"ab", "c", "\nd"}, 0, "d"},
      {false, {std::string(200000, 'a'), "\nz"}, 0, "z"},
      {true, {"1 \n", "q"}, 1, "q"},
      {true, {"1 ", "q"}, 1, "q"},   // Ctrl-D, or -icanon
      {true, {"1\r", "q"}, 1, "q"},  // raw: Enter is CR
      {true, {"1", "\n"}, 1, "\n"},
      {true, {"abc\n", "def"}, 0, "abc\ndef"},
  };
  for (const Case& c : cases) {
    MemoryStreams streams(c.reads, c.console);
    Dialogue dialogue(streams);
    char next = 0;
    for (std::size_t i = 0; i < c.taken; ++i) {
      EXPECT_TRUE(dialogue.read_character(next));
    }
    dialogue.drop_pending_line();
    std::string left;
    while (dialogue.read_character(next)) left += next;
    EXPECT_EQ(left, c.left);
  }
}

TEST(DialogueReads, EndOfInputIsFinal) {
  // A console's Ctrl-D, with more typed afterwards that must not be read.
  MemoryStreams streams({"7", "", "8\n"});
  Dialogue dialogue(streams);
  std::int32_t target = 0;
  char next = 0;
  EXPECT_TRUE(dialogue.read_hexadecimal(target));
  EXPECT_FALSE(dialogue.read_hexadecimal(target));
  EXPECT_FALSE(dialogue.read_decimal(target));
  EXPECT_FALSE(dialogue.read_character(next));
  dialogue.drop_pending_line();
  EXPECT_EQ(target, 7);
  EXPECT_EQ(streams.written_at_read.size(), 2U);
}

TEST(DialogueWrites, ShowKInLowercaseHexadecimalWithoutLeadingZeros) {
  // On both lines that show k; each line is named where it is written, as
  // the calculator names it.
  struct Case {
    std::uint8_t k;
    std::string_view shown;
  };
  const Case cases[] = {{0, "0"},     {10, "a"},    {15, "f"},  {16, "10"},
                        {0x1a, "1a"}, {0x26, "26"}, {255, "ff"}};
  for (const Case& c : cases) {
    MemoryStreams streams({});
    {
      Dialogue dialogue(streams);
      dialogue.write(Message::running_line, c.k);
      dialogue.write(Message::result_line, c.k);
    }
    EXPECT_EQ(streams.output, with_k(Message::running_line, c.shown) +
                                  with_k(Message::result_line, c.shown));
  }
}

TEST(DialogueWrites, PendingOutputGoesOutBeforeEveryWaitForInput) {
  MemoryStreams streams({"1\n", "2\n"});
  Dialogue dialogue(streams);
  std::int32_t target = 0;
  dialogue.write(Message::banner);
  dialogue.write(Message::calculation_prompt);
  dialogue.read_hexadecimal(target);
  dialogue.write(Message::choice_menu);
  dialogue.read_decimal(target);
  dialogue.write(Message::exit_prompt);
  dialogue.drop_pending_line();
  char key = 0;
  dialogue.read_key(key);
  const std::size_t before_menu =
      message_text(Message::banner).size() +
      message_text(Message::calculation_prompt).size();
  const std::size_t before_exit =
      before_menu + message_text(Message::choice_menu).size();
  const std::vector<std::size_t> expected = {before_menu, before_exit,
                                             streams.output.size()};
  EXPECT_EQ(streams.written_at_read, expected);
  EXPECT_EQ(streams.writes, 3U);
}

TEST(DialogueWrites, OutputIsGatheredIntoLargeWritesAtAConsoleToo) {
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "a console" : "a file");
    MemoryStreams streams({}, console);
    {
      Dialogue dialogue(streams);
      for (int i = 0; i < 100000; ++i) {
        dialogue.write(Message::running_line, 1);
      }
      EXPECT_LT(streams.writes, 10U);
    }
    EXPECT_EQ(streams.output.size(), 100000U * 4);
    EXPECT_EQ(streams.output.substr(0, 8), "k=1\nk=1\n");
  }
}

TEST(DialogueWrites, MessagesEndingAtTheLastByteOfTheBufferGoOutWhole) {
  // The output buffer filled to `short_by` bytes before its end, then each
  // message, k at its longest: nothing is lost, and no write is larger than
  // the buffer.
  constexpr std::size_t kBuffer = Dialogue::kBufferSize;
  const std::string four = "k=1\n";
  const std::string five = "k=10\n";
  struct Last {
    void (*write)(Dialogue&);
    std::string bytes;
  };
  const Last lasts[] = {
      {[](Dialogue& d) { d.write(Message::banner); }, text(Message::banner)},
      {[](Dialogue& d) { d.write(Message::calculation_prompt); },
       text(Message::calculation_prompt)},
      {[](Dialogue& d) { d.write(Message::running_line, 0xff); },
       with_k(Message::running_line, "ff")},
      {[](Dialogue& d) { d.write(Message::result_line, 0xff); },
       with_k(Message::result_line, "ff")},
      {[](Dialogue& d) { d.write(Message::choice_menu); },
       text(Message::choice_menu)},
      {[](Dialogue& d) { d.write(Message::farewell); },
       text(Message::farewell)},
      {[](Dialogue& d) { d.write(Message::exit_prompt); },
       text(Message::exit_prompt)},
  };
  for (std::size_t short_by = 0; short_by < 80; ++short_by) {
    for (const Last& last : lasts) {
      SCOPED_TRACE(std::to_string(short_by) + " bytes short, then " +
                   testing::PrintToString(last.bytes));
      MemoryStreams streams({});
      std::string expected;
      {
        Dialogue dialogue(streams);
        // Lines of five bytes, then of four, fill it exactly.
        const std::size_t fill = kBuffer - short_by;
        for (std::size_t i = 0; i < fill % 4; ++i) {
          dialogue.write(Message::running_line, 0x10);
          expected += five;
        }
        for (std::size_t i = 0; i < (fill - fill % 4 * 5) / 4; ++i) {
          dialogue.write(Message::running_line, 1);
          expected += four;
        }
        last.write(dialogue);
        expected += last.bytes;
      }
      EXPECT_EQ(streams.output, expected);
      EXPECT_LE(streams.largest_write, kBuffer);
    }
  }
}

TEST(DialogueWrites, OnAConsoleEachTextStartsOnALineOfItsOwn) {
  // Input that ends at a prompt, and the end of the dialogue, end the
  // prompt's line on a console, unless the console's echo of the end of
  // input did (Windows' Ctrl-Z and Enter). Files and pipes get exactly the
  // dialogue.
  struct Case {
    const char* name;
    bool console;
    bool end_echoed;
    std::vector<std::string> reads;
    std::string line_ends;  // after the entry, menu and exit prompts
  };
  const Case cases[] = {
      {"a file that ends at once", false, false, {}, "---"},
      {"a file that ends at the key", false, false, {"0\n1\n"}, "---"},
      {"a file with the key", false, false, {"0\n1\n", "q"}, "---"},
      {"Ctrl-D at once", true, false, {}, "\n\n\n"},
      {"Ctrl-Z and Enter at once", true, true, {}, "-\n\n"},
      // A console hands over a line at each read, and echoes it.
      {"Ctrl-D at the key", true, false, {"0\n", "1\n"}, "--\n"},
      {"a key", true, false, {"0\n", "1\n", "q"}, "--\n"},
      // The user's line left open: a typo that ends the entries and fails
      // the menu's read, or an answer handed over with Ctrl-D.
      {"a typo", true, false, {"zz\n", "q"}, "-\n\n"},
      {"an answer and Ctrl-D", true, false, {"0\n", "1 ", "q"}, "-\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStreams streams(c.reads, c.console);
    streams.end_of_input_echoed = c.end_echoed;
    Dialogue dialogue(streams);
    std::int32_t target = 0;
    char key = 0;
    dialogue.write(Message::calculation_prompt);
    dialogue.read_hexadecimal(target);
    dialogue.write(Message::choice_menu);
    dialogue.read_decimal(target);
    dialogue.write(Message::exit_prompt);
    dialogue.drop_pending_line();
    dialogue.read_key(key);
    dialogue.end();
    const auto line_end = [&](std::size_t prompt) {
      return c.line_ends[prompt] == '-' ? "" : "\n";
    };
    EXPECT_EQ(streams.output, text(Message::calculation_prompt) + line_end(0) +
                                  text(Message::choice_menu) + line_end(1) +
                                  text(Message::exit_prompt) + line_end(2));
  }
}

TEST(DialogueWrites, OutputThatCannotBeWrittenEndsTheInput) {
  MemoryStreams streams({"7\n", "8\n"});
  streams.output_limit = message_text(Message::calculation_prompt).size();
  Dialogue dialogue(streams);
  std::int32_t target = 0;
  dialogue.write(Message::calculation_prompt);
  EXPECT_TRUE(dialogue.read_hexadecimal(target));
  dialogue.write(Message::running_line, 7);
  EXPECT_FALSE(dialogue.read_hexadecimal(target));
  EXPECT_EQ(target, 7);
  EXPECT_EQ(streams.written_at_read.size(), 1U);
  EXPECT_EQ(streams.writes, 2U);
}

}  // namespace
