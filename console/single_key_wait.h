#ifndef XORCALC_CONSOLE_SINGLE_KEY_WAIT_H_
#define XORCALC_CONSOLE_SINGLE_KEY_WAIT_H_

#include <cstddef>

#include "console/streams.h"

/// Reads the closing key at a terminal that is standard input: a single key,
/// unechoed, under `prompt`, whose text is in the bytes the terminal shows,
/// and ends the prompt's line once it has it. A signal that ends or stops
/// the program meanwhile finds the terminal's settings restored and the
/// prompt's line ended first, unless the process already ignored, blocked or
/// handled it. 0 once input has ended or can no longer be read.
std::size_t read_key_at_terminal(char* buffer, std::size_t size,
                                 KeyPrompt& prompt);

#endif  // XORCALC_CONSOLE_SINGLE_KEY_WAIT_H_
