/*
 * Runs the whole dialogue against in-memory streams and compares what it wrote with expected text.
 * Expected outputs are joined from the catalogue's messages, with a marker byte where a prompt's
 * line stays open, so one table entry yields both the file form and the console form. The first
 * test feeds every table input in three chunkings; the later ones use what the streams recorded:
 * how much had been written at each read, and which calls followed a failed write.
 */
#include "calculator/calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support/expected_texts.h"
#include "test_support/memory_streams.h"
#include "test_support/run_in_memory.h"

namespace {

using namespace std::string_literals;

// Objects at namespace scope in one file are initialised in order of definition, so these texts
// are ready when kTranscripts joins them further down.
const std::string kBanner = text(Message::banner);
const std::string kPrompt = text(Message::calculation_prompt);
const std::string kMenu = text(Message::choice_menu);
const std::string kFarewell = text(Message::farewell);
const std::string kExit = text(Message::exit_prompt);

// k is given as the digits shown, lower-case hexadecimal without padding, since the comparison is
// of text and not of numbers.
std::string result(const std::string& k) {
  return with_k(Message::result_line, k);
}

// Running lines for each k, in order.
std::string running(const std::vector<std::string>& ks) {
  std::string lines;
  for (const std::string& k : ks) lines += with_k(Message::running_line, k);
  return lines;
}

// 1 to 14 in hexadecimal are twenty entries with no 0 among them, so the count alone has to end
// the calculation.
const std::string kTwentyEntries =
    "1 2 3 4 5 6 7 8 9 a b c d e f 10 11 12 13 14";
// The XOR so far after each entry: 1, then 1^2 = 3, 3^3 = 0, 0^4 = 4, and on to 14. It passes
// through 0 several times, which must not end the entries: an entry of 0 does that, not a k of 0.
const std::vector<std::string> kTwentyKs = {"1", "3",  "0", "4",  "1", "7", "0",
                                            "8", "1",  "b", "0",  "c", "1", "f",
                                            "0", "10", "1", "13", "0", "14"};

// Marks where a prompt's line is still open, as the user left it, when the
// next text comes or input ends there: a console then ends the line, and
// files and pipes get nothing there.
const std::string kLeftOpen = "\x01";

struct Transcript {
  const char* name;
  std::string input;
  // Still holds the kLeftOpen markers, so it has to go through in_a_file or at_a_console before it
  // is compared.
  std::string output;
};

std::string in_a_file(std::string output) {
  std::erase(output, kLeftOpen[0]);
  return output;
}

// At a console each text starts on a line of its own: the prompts that input
// ended at are ended, and so is the last line.
std::string at_a_console(std::string output) {
  std::replace(output.begin(), output.end(), kLeftOpen[0], '\n');
  // Where the text ended in a marker, the replacement has already supplied this line end, and no
  // second one is added. back() needs text that is not empty.
  if (output.back() != '\n') output += '\n';
  return output;
}

// Values worth tracing: 12^34 = 26; 100 has low byte 0, so ff stays ff; the answer 2abc is read as
// decimal 2, and the abc left over becomes an entry whose low byte is bc. A marker follows the
// menu when its answer came from a line typed earlier, as in "12 00 2".
const Transcript kTranscripts[] = {
    {"typical use", "12 34 00\n1\n\n",
     kBanner + kPrompt + running({"12", "26"}) + result("26") + kMenu +
         kFarewell + kExit},
    {"first entry 00", "00\n1\n\n",
     kBanner + kPrompt + result("0") + kMenu + kFarewell + kExit},
    {"only the low 8 bits go into k", "ff 100 0\n1\n\n",
     kBanner + kPrompt + running({"ff", "ff"}) + result("ff") + kMenu +
         kFarewell + kExit},
    {"an entry that brings k to zero still shows it", "1a 1a 0\n1\n\n",
     kBanner + kPrompt + running({"1a", "0"}) + result("0") + kMenu +
         kFarewell + kExit},
    {"twenty entries end without a zero", kTwentyEntries + "\n1\n\n",
     kBanner + kPrompt + running(kTwentyKs) + result("14") + kMenu + kFarewell +
         kExit},
    {"answer after twenty entries on the same line",
     kTwentyEntries + " 2\n00\n1\n\n",
     kBanner + kPrompt + running(kTwentyKs) + result("14") + kMenu + kLeftOpen +
         kPrompt + result("0") + kMenu + kFarewell + kExit},
    {"start again from k = 0 without the banner", "12 00 2\n00\n1\n\n",
     kBanner + kPrompt + running({"12"}) + result("12") + kMenu + kLeftOpen +
         kPrompt + result("0") + kMenu + kFarewell + kExit},
    {"an answer but 1 or 2 ends without the farewell", "0\n12\n\n",
     kBanner + kPrompt + result("0") + kMenu + kExit},
    {"a bad entry ends the entries and the answer", "12 zz\n\n",
     kBanner + kPrompt + running({"12"}) + result("12") + kMenu + kLeftOpen +
         kExit},
    {"a bad entry in a later calculation replays nothing", "5 6 0\n2\nzz\n\n",
     kBanner + kPrompt + running({"5", "3"}) + result("3") + kMenu + kPrompt +
         result("0") + kMenu + kLeftOpen + kExit},
    {"an answer of 2abc leaves abc as the next entry", "0\n2abc 0\n1\n\n",
     kBanner + kPrompt + result("0") + kMenu + kPrompt + kLeftOpen +
         running({"bc"}) + result("bc") + kMenu + kFarewell + kExit},
    {"a lone CR is white space but ends no line", "12\r34\r0\r1\r\r",
     kBanner + kPrompt + kLeftOpen + running({"12", "26"}) + result("26") +
         kMenu + kLeftOpen + kFarewell + kExit + kLeftOpen},
    {"input exhausted from the start", "",
     kBanner + kPrompt + kLeftOpen + result("0") + kMenu + kLeftOpen + kExit +
         kLeftOpen},
    {"input exhausted among the entries", "12 34",
     kBanner + kPrompt + kLeftOpen + running({"12", "26"}) + result("26") +
         kMenu + kLeftOpen + kExit + kLeftOpen},
    {"input exhausted at the menu", "12 0\n",
     kBanner + kPrompt + running({"12"}) + result("12") + kMenu + kLeftOpen +
         kExit + kLeftOpen},
    {"input exhausted at the exit key", "12 0\n1\n",
     kBanner + kPrompt + running({"12"}) + result("12") + kMenu + kFarewell +
         kExit + kLeftOpen},
    {"input exhausted in a later calculation", "12 0\n2\n",
     kBanner + kPrompt + running({"12"}) + result("12") + kMenu + kPrompt +
         kLeftOpen + result("0") + kMenu + kLeftOpen + kExit + kLeftOpen},
};

TEST(Calculator, WritesTheExpectedTranscript) {
  for (const Transcript& t : kTranscripts) {
    SCOPED_TRACE(t.name);
    MemoryStreams whole({t.input});
    EXPECT_EQ(run_in_memory(whole), in_a_file(t.output));
    // One byte at a time splits numbers and line ends across reads, which must not change the
    // output.
    MemoryStreams byte_by_byte(MemoryStreams::byte_by_byte(t.input));
    EXPECT_EQ(run_in_memory(byte_by_byte), in_a_file(t.output));
    MemoryStreams console(MemoryStreams::line_by_line(t.input),
                          /*console=*/true);
    EXPECT_EQ(run_in_memory(console), at_a_console(t.output));
  }
}

TEST(Calculator, ShowsEachPromptBeforeWaitingForItsLine) {
  // One chunk for each wait: the entries, the answer and the exit key.
  MemoryStreams streams({"12 34 00\n", "1\n", "\n"});
  const std::string output = run_in_memory(streams);

  const std::size_t at_entry = (kBanner + kPrompt).size();
  const std::size_t at_menu =
      at_entry + (running({"12", "26"}) + result("26") + kMenu).size();
  const std::vector<std::size_t> expected = {at_entry, at_menu, output.size()};
  // Comparing the whole list also fixes the number of reads at three, so an extra or a missing
  // read fails as well.
  EXPECT_EQ(streams.written_at_read, expected);
  EXPECT_EQ(output.substr(at_menu), kFarewell + kExit);
}

TEST(Calculator, WaitsForAKeyTypedAfterTheExitPrompt) {
  // The rest of the answer's line is dropped, so the key comes from a line
  // that is typed after the exit prompt has been shown.
  MemoryStreams streams({"0\n", "1 and more\n", "x"});
  run_in_memory(streams);
  // Had the key been taken from " and more", the third chunk would never have been asked for and
  // there would be two reads.
  EXPECT_EQ(streams.written_at_read.size(), 3U);
  EXPECT_EQ(streams.written_at_read.back(), streams.output.size());
}

TEST(Calculator, AfterAFailedWriteNeitherWritesNorReadsAgain) {
  // Output that fails at once or partway, to a console or a file: one
  // failing write, then neither writes nor reads, and the dialogue runs to
  // its end.
  for (const bool console : {false, true}) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{100}}) {
      SCOPED_TRACE((console ? "console, " : "file, ") + std::to_string(limit));
      // The input goes on into a second calculation, so a dialogue that ignored the failure would
      // have more to read and write.
      MemoryStreams streams({"12 34 00\n2\n", "5 0\n1\n", "\n"}, console);
      streams.output_limit = limit;
      run_in_memory(streams);
      // This also shows that the limit was reached; without a failure, the count of later calls
      // would prove nothing.
      EXPECT_EQ(streams.failed_writes, 1U);
      EXPECT_EQ(streams.calls_after_failure, 0U);
    }
  }
}

}  // namespace
