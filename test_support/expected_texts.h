#ifndef XORCALC_TEST_SUPPORT_EXPECTED_TEXTS_H_
#define XORCALC_TEST_SUPPORT_EXPECTED_TEXTS_H_

#include <string>
#include <string_view>

#include "console/messages.h"

// The dialogue as tests expect to see it.

/// A message's bytes.
inline std::string text(Message message) {
  return std::string(message_text(message));
}

/// A running or result line showing `k`, spelled as the test gives it.
inline std::string with_k(LineWithK line, std::string_view k) {
  std::string shown(line.head);
  return shown.append(k).append(line.tail);
}

#endif  // XORCALC_TEST_SUPPORT_EXPECTED_TEXTS_H_
