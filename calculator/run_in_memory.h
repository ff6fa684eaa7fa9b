#ifndef XORCALC_CALCULATOR_RUN_IN_MEMORY_H_
#define XORCALC_CALCULATOR_RUN_IN_MEMORY_H_

#include <string>

#include "calculator/calculator.h"
#include "console/memory_streams.h"

/// Runs the whole calculator over `streams`, as tests do, and returns all it
/// wrote once the dialogue has ended.
inline std::string run_in_memory(MemoryStreams& streams) {
  {
    Dialogue dialogue(streams);
    run_calculator(dialogue);
  }
  return streams.output;
}

#endif  // XORCALC_CALCULATOR_RUN_IN_MEMORY_H_
