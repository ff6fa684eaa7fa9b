#include "calculator/calculator.h"

#include <array>
#include <cstdint>

namespace {

/// The "20 places" of the calculation prompt.
constexpr std::uint8_t kEntriesPerCalculation = 20;

constexpr std::int32_t kQuit = 1;
constexpr std::int32_t kStartAgain = 2;

}  // namespace

void run_calculator(Dialogue& dialogue) {
  dialogue.write(Message::banner);

  std::int32_t choice = 0;
  do {
    // A fresh table each calculation: a failed read leaves its slot at 0 and
    // so ends the entries, instead of replaying an earlier calculation's
    // numbers.
    std::array<std::int32_t, kEntriesPerCalculation> entry_table{};
    std::uint8_t k = 0;
    choice = 0;
    dialogue.write(Message::calculation_prompt);

    for (std::uint8_t entry_counter = 0; entry_counter < kEntriesPerCalculation;
         ++entry_counter) {
      std::int32_t& slot = entry_table[entry_counter];
      dialogue.read_hexadecimal(slot);
      k ^= static_cast<std::uint8_t>(slot);
      if (slot == 0) break;
      dialogue.write(Message::running_line, k);
    }

    dialogue.write(Message::result_line, k);
    dialogue.write(Message::choice_menu);
    dialogue.read_decimal(choice);
  } while (choice == kStartAgain);

  if (choice == kQuit) dialogue.write(Message::farewell);
  dialogue.write(Message::exit_prompt);
  dialogue.drop_pending_line();
  char key = 0;
  dialogue.read_character(key);
}
