#include "calculator/calculator.h"

#include <cstdint>

namespace {

/// The "20 places" of the calculation prompt.
constexpr int kEntriesPerCalculation = 20;

constexpr std::int32_t kQuit = 1;
constexpr std::int32_t kStartAgain = 2;

}  // namespace

void run_calculator(Dialogue& dialogue) {
  dialogue.write(Message::banner);

  std::int32_t choice = 0;
  do {
    std::uint8_t k = 0;
    dialogue.write(Message::calculation_prompt);
    for (int entries = 0; entries < kEntriesPerCalculation; ++entries) {
      // Input that is no number, or none at all, ends the entries as an
      // entry of 0 does.
      std::int32_t entry = 0;
      if (!dialogue.read_hexadecimal(entry) || entry == 0) break;
      k ^= static_cast<std::uint8_t>(entry);
      dialogue.write(Message::running_line, k);
    }
    dialogue.write(Message::result_line, k);
    dialogue.write(Message::choice_menu);

    // An answer that is no number leaves choice at 0: it neither quits
    // with the farewell nor starts again.
    choice = 0;
    dialogue.read_decimal(choice);
  } while (choice == kStartAgain);

  if (choice == kQuit) dialogue.write(Message::farewell);
  dialogue.write(Message::exit_prompt);
  dialogue.drop_pending_line();
  char key = 0;
  dialogue.read_key(key);
}
