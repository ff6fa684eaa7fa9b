#ifndef XORCALC_CALCULATOR_CALCULATOR_H_
#define XORCALC_CALCULATOR_CALCULATOR_H_

#include "console/dialogue.h"

/// The whole program: the banner, calculations for as long as the user
/// answers 2, then the exit prompt and one last key.
void run_calculator(Dialogue& dialogue);

#endif  // XORCALC_CALCULATOR_CALCULATOR_H_
