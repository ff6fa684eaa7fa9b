#ifndef XORCALC_CONSOLE_SINGLE_KEY_WAIT_H_
#define XORCALC_CONSOLE_SINGLE_KEY_WAIT_H_

#include <cstddef>

#include "console/streams.h"

/// Reads the closing key at a terminal that is standard input: a single key,
/// unechoed, under `prompt`, whose text is in the bytes the terminal shows.
/// A signal that ends or stops the program meanwhile finds the terminal's
/// settings restored and the prompt's line ended first, unless the process
/// already ignored or handled it. 0 once input has ended.
std::size_t read_key_at_terminal(char* buffer, std::size_t size,
                                 const KeyPrompt& prompt);

#endif  // XORCALC_CONSOLE_SINGLE_KEY_WAIT_H_
