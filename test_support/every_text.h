#ifndef XORCALC_TEST_SUPPORT_EVERY_TEXT_H_
#define XORCALC_TEST_SUPPORT_EVERY_TEXT_H_

#include "console/messages.h"

/// Calls `f` with each text of the catalogue, the dialogue's and main's.
template <typename F>
void for_every_text(F f) {
  f(kBanner);
  f(kCalculationPrompt);
  f(kRunningLine);
  f(kResultLine);
  f(kChoiceMenu);
  f(kFarewell);
  f(kExitPrompt);
  f(kUsage);
  f(kOutputFailed);
  f(kNoSpaceLeft);
  f(kFileTooLarge);
  f(kQuotaExceeded);
  f(kInputOutputError);
  f(kErrorNumber);
}

#endif  // XORCALC_TEST_SUPPORT_EVERY_TEXT_H_
