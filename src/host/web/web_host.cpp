/*
 * Joins the game's screen and input to the page: present() passes on drive labels and changed
 * areas, while key() and the setters queue events that waitForInput() hands over. The page calls
 * key() while sleep() has given control back to the browser, so pending_ can fill between the
 * check at the top of waitForInput() and the swap at its end.
 */
#include "host/web/web_host.h"

#include <algorithm>

#include "host/disks.h"
#include "host/host_keys.h"
#include "pc/machine.h"

namespace host {

std::string WebHost::drivesOf(pc::Machine& machine) {
  return "A: " + diskLabel(machine.dos().mounted('A')) + ", B: " + diskLabel(machine.dos().mounted('B'));
}

void WebHost::present(pc::Machine& machine, bool blinkVisible, bool everything) {
  if (std::string drives = drivesOf(machine); drives != drives_) {
    drives_ = std::move(drives);
    page_.showDrives(drives_);
  }
  RenderOptions options;
  options.blinkVisible = blinkVisible || steadyBlink_;
  options.monitor = monitor_;
  const std::vector<PixelRect>& changed = picture_.update(machine.shownAdapter(), options);
  if (frame_.update(picture_.image(), changed, everything)) page_.showFrame(frame_);
}

std::vector<HostEvent> WebHost::waitForInput(WallTime deadline) {
  if (pending_.empty()) {
    // Rounded up so that the requested sleep does not end just short of the deadline: 0.2 ms
    // becomes 1. A past deadline gives 0, and one sleep is at most an hour.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
    page_.sleep(static_cast<int>(std::clamp<long long>(milliseconds, 0, 3'600'000)));
  }
  std::vector<HostEvent> events;
  events.swap(pending_);
  return events;
}

bool WebHost::key(std::string_view code, bool down, const pc::KeyLocks& locks) {
  const auto place = placeOfCode(code);
  if (!place) return false;
  if (!down) {
    if (const auto word = keyboard_.release(*place)) post(keyEvent(*word));
    return true;
  }
  keyboard_.followLocks(*place, locks);
  // Asked before press(), so it tells whether the key was down before this event, which makes it a
  // repeat.
  const bool repeat = keyboard_.held(*place);
  const auto word = keyboard_.press(*place);  // none for the host's keys, which the old keyboard lacked
  // The host's keys (host_keys.h) act once however long they are held; full
  // screen is the page's (a browser grants it only to the page's own handler).
  switch (hostKeyOf({*place, keyboard_.shiftHeld(), keyboard_.ctrlHeld(), keyboard_.altHeld()})) {
    case HostKey::SwapDisks:
      if (!repeat) post({HostEvent::Kind::SwapDisks, 0});
      break;
    case HostKey::ReadScreen:
      if (!repeat) post({HostEvent::Kind::ReadScreen, 0});
      break;
    case HostKey::ReadTimer:
      if (!repeat) post({HostEvent::Kind::ReadTimer, 0});
      break;
    case HostKey::FullScreen:
      break;
    case HostKey::None:
      // Repeats are not filtered here, unlike for the host's keys.
      if (word) post(keyEvent(*word));
      break;
  }
  return true;
}

void WebHost::setSteadyBlink(bool steady) {
  // An unchanged setting queues no redraw.
  if (steady == steadyBlink_) return;
  steadyBlink_ = steady;
  post({HostEvent::Kind::Redraw, 0});
}

void WebHost::setMonitor(const MonitorColours& monitor) {
  monitor_ = monitor;
  post({HostEvent::Kind::Redraw, 0});
}

}  // namespace host
