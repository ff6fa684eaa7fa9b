// A libFuzzer target over one of the checks; CMake builds it once per check,
// naming it in XORCALC_FUZZ_CHECK.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string problem =
      XORCALC_FUZZ_CHECK({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    (void)std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
