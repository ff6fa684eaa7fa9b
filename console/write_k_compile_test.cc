// Compiled, never run, by the build's tests: it compiles only where
// XORCALC_MESSAGE names a message that shows k.

#include "console/dialogue.h"

void write_k(Dialogue& dialogue) {
  dialogue.write(Message::XORCALC_MESSAGE, std::uint8_t{1});
}
