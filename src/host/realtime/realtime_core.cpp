#include "host/realtime/realtime_core.h"

#include <algorithm>

#include "host/render/screen_cells.h"
#include "pc/dos_services.h"
#include "host/log.h"
#include "host/realtime/player_notice.h"
#include "pc/machine.h"

namespace host {

using namespace std::chrono_literals;

RealtimeCore::RealtimeCore(DisplayAndInput& display, SpeakerSink* sound)
    : display_(display), sound_(sound), origin_(display.now()) {
  if (sound_ != nullptr) sound_->clockOrigin(origin_);
}

void RealtimeCore::moveOrigin(WallClock::duration by) {
  origin_ += by;
  if (sound_ != nullptr) sound_->clockOrigin(origin_);
}

std::chrono::nanoseconds RealtimeCore::blinkPhase(const pc::Machine& machine) const {
  return machine.shownAdapter().kind() == pc::AdapterKind::Mono ? std::chrono::nanoseconds(kMonoBlinkPhase)
                                                                 : std::chrono::nanoseconds(kColourBlinkPhase);
}

bool RealtimeCore::blinkVisible(const pc::Machine& machine, WallTime now) const {
  if (now < origin_) return true;
  return ((now - origin_) / blinkPhase(machine)) % 2 == 0;
}

bool RealtimeCore::screenChanged(const pc::Machine& machine) const {
  return !presented_ || machine.shownAdapter().generation() != *presented_ || playerNotice(machine) != notice_;
}

bool RealtimeCore::screenBlinks(const pc::Machine& machine) {
  if (!display_.drawsBlink()) return false;
  const std::uint64_t generation = machine.shownAdapter().generation();
  if (blinksAt_ != generation) {
    blinksAt_ = generation;
    blinks_ = host::screenBlinks(machine.shownAdapter(), display_.drawsCursorBlink());
  }
  return blinks_;
}

bool RealtimeCore::blinkDue(pc::Machine& machine, WallTime now) {
  return blinkVisible(machine, now) != lastBlink_ && screenBlinks(machine);
}

void RealtimeCore::present(pc::Machine& machine, WallTime now, bool everything) {
  lastPresent_ = now;
  lastBlink_ = blinkVisible(machine, now);
  presented_ = machine.shownAdapter().generation();
  if (std::string notice = playerNotice(machine); notice != notice_) {
    if (!notice.empty()) logLine("told the player: " + notice);
    notice_ = std::move(notice);
    display_.showNotice(notice_);
  }
  display_.present(machine, lastBlink_, everything);
}

void RealtimeCore::presentNow(pc::Machine& machine) { present(machine, display_.now(), false); }

void RealtimeCore::handle(pc::Machine& machine, const HostEvent& event) {
  switch (event.kind) {
    case HostEvent::Kind::Key:
      machine.pressKey(event.word);
      break;
    case HostEvent::Kind::CtrlBreak:
      machine.pressKey(0x0000);
      break;
    case HostEvent::Kind::Quit:
      // A countdown does not wait for the program's next DOS call: the
      // program ends here, with status 1 and nothing more saved.
      pc::dosCtrlBreak();
    case HostEvent::Kind::SwapDisks:
      machine.dos().swapDrives('A', 'B');
      present(machine, display_.now(), false);
      break;
    case HostEvent::Kind::Redraw:
      present(machine, display_.now(), true);
      break;
    case HostEvent::Kind::Suspend: {
      if (sound_ != nullptr) sound_->pause(true);
      const WallTime stopped = display_.now();
      display_.suspend();
      moveOrigin(display_.now() - stopped);  // the game's time stood still meanwhile
      if (sound_ != nullptr) sound_->pause(false);
      present(machine, display_.now(), true);
      break;
    }
    case HostEvent::Kind::Hide:
      if (!hiddenSince_) {
        hiddenSince_ = display_.now();
        if (sound_ != nullptr) sound_->pause(true);
      }
      break;
    case HostEvent::Kind::Show:
      if (hiddenSince_) {
        moveOrigin(display_.now() - *hiddenSince_);
        hiddenSince_.reset();
        if (sound_ != nullptr) sound_->pause(false);
      }
      present(machine, display_.now(), true);
      break;
    case HostEvent::Kind::Closed:
      throw pc::RunEnded{};
    case HostEvent::Kind::ReadScreen:
    case HostEvent::Kind::ReadTimer:
      break;  // a display with a screen reader in front of it (SpeakingDisplay) answers these
  }
}

void RealtimeCore::waitUntil(pc::Machine& machine, std::optional<pc::Nanoseconds> deadline) {
  while (true) {
    const WallTime now = display_.now();
    WallTime wake = now + 1h;
    if (!hiddenSince_) {
      const bool frameDue = screenChanged(machine) && now - lastPresent_ >= kFrameInterval;
      if (frameDue || blinkDue(machine, now)) present(machine, now, false);
      if (deadline ? now >= wallTimeOf(*deadline) : !machine.keyboard().empty()) return;
      if (deadline) wake = std::min(wake, wallTimeOf(*deadline));
      // The next blink, if anything on the screen blinks, and a frame for what
      // the game drew just after the last one.
      if (screenBlinks(machine)) {
        const auto phase = blinkPhase(machine);
        wake = std::min(wake, origin_ + ((now - origin_) / phase + 1) * phase);
      }
      if (screenChanged(machine)) wake = std::min(wake, lastPresent_ + kFrameInterval);
    }
    for (const HostEvent& event : display_.waitForInput(wake)) handle(machine, event);
  }
}

void RealtimeCore::timeAdvanced(pc::Machine& machine) {
  if (sound_ != nullptr) sound_->reached(machine.now());
  // Far behind the wall clock since the time it last reached: the process was
  // stopped (kill -STOP, a suspended computer), in a sleep that came back late
  // or while it drew. The game does not race to catch up on time it could not run.
  const auto late = display_.now() - wallTimeOf(reached_);
  if (!hiddenSince_ && late > kStallThreshold) moveOrigin(late);
  if (hiddenSince_ || wallTimeOf(machine.now()) - display_.now() > kSleepThreshold) {
    waitUntil(machine, machine.now());
  }
  reached_ = machine.now();
}

void RealtimeCore::keyAwaited(pc::Machine& machine) {
  const WallTime waitStarts = display_.now();
  if (!hiddenSince_ && (screenChanged(machine) || blinkDue(machine, waitStarts))) present(machine, waitStarts, false);
  display_.keyAwaited(machine);
  waitUntil(machine, std::nullopt);
  // The game's clock follows the wall clock while it waits.
  const WallTime now = display_.now();
  if (now > origin_) {
    const auto waitedTo = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count();
    reached_ = std::max(reached_, waitedTo);
    machine.advanceTo(waitedTo);
  }
}

void RealtimeCore::speakerChanged(const pc::SpeakerChange& change) {
  if (sound_ != nullptr) sound_->change(change);
}

}  // namespace host
