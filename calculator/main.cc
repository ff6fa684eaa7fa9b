#include <string_view>

#include "calculator/calculator.h"
#include "console/dialogue.h"
#include "console/messages.h"
#include "console/standard_streams.h"

namespace {

/// The exit status once the output is done with: 1, reported, when it could
/// not be written.
int exit_status(const StandardStreams& streams) {
  if (!streams.output_failed()) return 0;
  streams.report_output_failure();
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  static StandardStreams streams;

  // The two options people try first, as people spell them; every other
  // argument is ignored.
  const std::string_view option = argc > 1 ? argv[1] : "";
  const bool help = option == "--help" || option == "-h";
  if (help || option == "--version" || option == "-V" || option == "-v") {
    streams.write_to_be_read(help ? StandardStreams::readers_texts().usage
                                  : "xorcalc " XORCALC_VERSION "\n");
    return exit_status(streams);
  }

  // Static storage: the dialogue's buffers are larger than a small stack.
  static Dialogue dialogue(streams);
  run_calculator(dialogue);
  dialogue.end();
  return exit_status(streams);
}
