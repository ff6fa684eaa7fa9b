// The calculator as one would first write it with stdio: scanf for the
// reads, printf for the writes. The benchmark measures xorcalc against it.

#include <cstdio>
#include <cstring>

#include "console/messages.h"

namespace {

// The catalogue's texts are printf formats: "%x" is where k goes.
const char* format(Message message) { return message_text(message).data(); }

}  // namespace

int main() {
  int entry_table[20];
  std::printf("%s", format(Message::banner));
  int choice = 0;
  do {
    std::memset(entry_table, 0, sizeof entry_table);
    unsigned char k = 0;
    choice = 0;
    std::printf("%s", format(Message::calculation_prompt));
    for (int& entry : entry_table) {
      // NOLINTNEXTLINE(cert-err34-c): plain stdio, as the peer is meant to be
      (void)std::scanf("%x", reinterpret_cast<unsigned*>(&entry));
      k ^= static_cast<unsigned char>(entry);
      if (entry == 0) break;
      std::printf(format(Message::running_line), k);
    }
    std::printf(format(Message::result_line), k);
    std::printf("%s", format(Message::choice_menu));
    (void)std::scanf("%d", &choice);  // NOLINT(cert-err34-c): as above
  } while (choice == 2);
  if (choice == 1) std::printf("%s", format(Message::farewell));
  std::printf("%s", format(Message::exit_prompt));
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
  (void)std::getchar();
  return 0;
}
