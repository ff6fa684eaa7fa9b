#ifndef XORCALC_TEST_SUPPORT_RUN_IN_MEMORY_H_
#define XORCALC_TEST_SUPPORT_RUN_IN_MEMORY_H_

#include <string>

#include "calculator/calculator.h"
#include "test_support/memory_streams.h"

/// Runs the whole calculator over `streams`, as main does, and returns all it
/// wrote once the dialogue has ended.
inline std::string run_in_memory(MemoryStreams& streams) {
  {
    Dialogue dialogue(streams);
    run_calculator(dialogue);
    dialogue.end();
  }
  return streams.output;
}

#endif  // XORCALC_TEST_SUPPORT_RUN_IN_MEMORY_H_
