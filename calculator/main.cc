#include "calculator/calculator.h"
#include "console/dialogue.h"
#include "console/standard_streams.h"

int main() {
  StandardStreams streams;
  Dialogue dialogue(streams);
  run_calculator(dialogue);
  return 0;
}
