// Replays the fuzzers' corpus through their checks, so that every test run
// covers what fuzzing has found, without a fuzzing engine.

#include "fuzz/checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

template <typename Check>
void replay(const std::string& folder, Check check) {
  int inputs = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(XORCALC_CORPUS "/" + folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(check(input), "") << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no corpus in " << folder;
}

TEST(Corpus, ReadsAgreeWithThePlainReading) { replay("reads", check_reads); }

TEST(Corpus, DialoguesFollowTheirInput) { replay("dialogue", check_dialogue); }

}  // namespace
