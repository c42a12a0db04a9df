/*
 * Picks at most one message from the machine's state: a waiting prompt is tested first and so
 * hides the notice about an absent display, and with neither the text is empty.
 */
#include "host/realtime/player_notice.h"

namespace host {

std::string playerNotice(const pc::Machine& machine) {
  if (!machine.waitingPrompt().empty()) {
    return "disk error: " + machine.waitingPrompt() + " - press A, R or F";
  }
  const pc::Adapter& shown = machine.shownAdapter();
  if (!shown.present()) {
    return std::string("the settings on the game disk ask for the ") +
           (shown.kind() == pc::AdapterKind::Colour ? "colour" : "monochrome") +
           " display, which this PC has not got: start with --adapters both and press R at the title to change"
           " them";
  }
  return {};
}

}  // namespace host
