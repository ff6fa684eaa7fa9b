#ifndef XORCALC_FUZZ_CHECKS_H_
#define XORCALC_FUZZ_CHECKS_H_

#include <string>
#include <string_view>

// What must hold for every input, shared by the fuzzers and by the test that
// replays their corpus. Each returns what went wrong, or "" when all holds.

/// Runs a series of reads over `data` and compares each with the plain
/// reading of the whole input at once. The first two bytes choose how input
/// is split up and which reads are made; the rest is the input.
std::string check_reads(std::string_view data);

/// Runs the whole calculator over `input` and checks the shape of the
/// dialogue it writes, however the input arrives.
std::string check_dialogue(std::string_view input);

#endif  // XORCALC_FUZZ_CHECKS_H_
