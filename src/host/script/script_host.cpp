/*
 * Feeds a list of key events to a machine on virtual time and records the run as a trace, pictures
 * and sound. Events are taken in order through next_: one with a delay falls due that long after
 * lastDelivery_, one without waits until the program asks for a key. timeAdvanced delivers what
 * has fallen due, while keyAwaited delivers events or moves time on until a key is in the
 * keyboard, and throws pc::RunEnded when none are left. finish comes after the run and writes out
 * the last screen and the remaining sound.
 */
#include "host/script/script_host.h"

#include <utility>

#include <cstdio>
#include <cstring>

#include "host/reader/screen_text.h"
#include "host/render/screen_renderer.h"
#include "host/quote.h"
#include "host/shots/png_writer.h"
#include "pc/screen.h"

namespace host {

ScriptHost::ScriptHost(std::vector<KeyEvent> events, std::ostream* trace, WavWriter* wav,
                       std::optional<std::filesystem::path> shots)
    : events_(std::move(events)), shots_(std::move(shots)), wav_(wav) {
  if (trace != nullptr) trace_.emplace(*trace);
}

void ScriptHost::deliver(pc::Machine& machine, const KeyEvent& event, pc::Nanoseconds at) {
  // This is the time the event was due, which may lie before machine.now(), so lateness does not
  // add up. An event due at 100 ms but delivered at 103 still puts a following "+50" at 150.
  lastDelivery_ = at;
  screenIsLatest_ = false;
  if (event.kind == KeyEvent::Kind::Swap) {
    machine.dos().swapDrives('A', 'B');
    return;
  }
  if (event.kind == KeyEvent::Kind::ReadScreen || event.kind == KeyEvent::Kind::ReadTimer) {
    // Brings the reader up to date first, so the answer is about the present screen and readings
    // already waiting come before it in the trace.
    read(machine, false);
    const Reading asked = event.kind == KeyEvent::Kind::ReadScreen ? reader_.wholeScreen() : reader_.timer();
    if (trace_) trace_->reading(at, asked);
    return;
  }
  // A key the machine does not store is traced as lost, and the reader is not told of it.
  const bool stored = machine.pressKey(event.word);
  if (stored) reader_.keyArrived();
  if (trace_) trace_->key(at, event.word, !stored);
}

void ScriptHost::read(pc::Machine& machine, bool awaitingKey) {
  const std::uint64_t generation = machine.shownAdapter().generation();
  if (generation != readerGeneration_) {
    readerGeneration_ = generation;
    reader_.see(screenRows(machine), machine.now());
  }
  // Polled even when the screen is unchanged, because the time and awaitingKey may have changed.
  while (const auto reading = reader_.poll(machine.now(), awaitingKey)) {
    if (trace_) trace_->reading(machine.now(), *reading);
  }
}

void ScriptHost::timeAdvanced(pc::Machine& machine) {
  read(machine, false);
  // An event without a delay stops the loop and holds back all those behind it until keyAwaited
  // takes it.
  while (next_ < events_.size() && events_[next_].delay &&
         dueTime(events_[next_]) <= machine.now()) {
    const KeyEvent& event = events_[next_++];
    deliver(machine, event, dueTime(event));
  }
}

void ScriptHost::showScreen(pc::Machine& machine) {
  ++screens_;
  screenIsLatest_ = true;
  std::string png;
  if (shots_) {
    char name[16];
    // The number counts screens, not pictures written, so a failed picture leaves a gap and the
    // names still match the order of the screens.
    std::snprintf(name, sizeof name, "%04zu.png", screens_);
    const std::filesystem::path path = *shots_ / name;
    int error = 0;
    if (writePng(path.string(), renderScreen(machine.shownAdapter()), &error)) {
      png = name;
    } else if (shotFailure_.empty()) {
      shotFailure_ = quote(path.string()) + ": " + std::strerror(error);
    }
  }
  if (trace_) trace_->screen(machine.now(), pc::readScreen(machine), png);
}

void ScriptHost::keyAwaited(pc::Machine& machine) {
  read(machine, true);
  showScreen(machine);
  // A swap or a reading puts no key in the keyboard, so the loop goes on to the next event.
  while (machine.keyboard().empty()) {
    if (next_ == events_.size()) throw pc::RunEnded{};
    const KeyEvent& event = events_[next_];
    if (!event.delay) {
      ++next_;
      deliver(machine, event, machine.now());
    } else if (dueTime(event) > machine.now()) {
      // next_ stays where it is: the event is delivered on a later pass, or by timeAdvanced if
      // that is called as time moves.
      machine.advanceTo(dueTime(event));
    } else {
      ++next_;
      deliver(machine, event, dueTime(event));
    }
  }
}

void ScriptHost::soundCalled(pc::Machine& machine, const pc::SoundCall& call) {
  screenIsLatest_ = false;
  if (trace_) trace_->sound(machine.now(), call);
}

void ScriptHost::fileOpened(pc::Machine& machine, std::string_view name, std::string_view mode,
                            bool ok) {
  screenIsLatest_ = false;
  if (trace_) trace_->open(machine.now(), name, mode, ok);
}

void ScriptHost::standardOutput(pc::Machine& machine, std::string_view text) {
  screenIsLatest_ = false;
  if (trace_) trace_->standardOutput(machine.now(), text);
}

void ScriptHost::diskError(pc::Machine& machine, const pc::DiskError& error) {
  screenIsLatest_ = false;
  if (trace_) trace_->diskError(machine.now(), error);
}

void ScriptHost::speakerChanged(const pc::SpeakerChange& change) {
  if (wav_ == nullptr) return;
  renderer_.change(change, samples_);
  // Samples are written in large batches; what is left below this size waits for finish.
  if (samples_.size() >= 65536) {
    wav_->write(samples_);
    samples_.clear();
  }
}

int ScriptHost::finish(pc::Machine& machine, const pc::RunResult& result) {
  read(machine, true);
  // When the keys ran out in keyAwaited, the screen was recorded just before, and a second record
  // would repeat it.
  if (!screenIsLatest_) showScreen(machine);
  if (trace_) {
    if (result.programEnded) {
      trace_->exit(machine.now(), result.status);
    } else {
      trace_->end(machine.now(), "keys");
    }
    trace_->flush();
  }
  if (wav_ != nullptr) {
    // Samples are otherwise made only when the speaker changes, so the stretch from the last
    // change to the end is added here.
    renderer_.renderUntil(machine.now(), samples_);
    wav_->write(samples_);
    samples_.clear();
  }
  return result.programEnded ? result.status : 0;
}

}  // namespace host
