#pragma once

#include <string>

#include "host/realtime/display_and_input.h"
#include "host/realtime/speaker_sink.h"
#include "pc/machine.h"

namespace host {

class RealtimeCore;

// What a real-time host (terminal, window, page) puts into a run; the run
// itself, the same for all of them, is runInteractive's.
class InteractiveHost {
 public:
  virtual ~InteractiveHost() = default;

  virtual DisplayAndInput& display() = 0;
  // Where the speaker's timeline goes; nullptr: nowhere.
  virtual SpeakerSink* sound() { return nullptr; }
  // The machine and the core are made and the program is about to start.
  virtual void starting(pc::Machine& /*machine*/, RealtimeCore& /*core*/) {}
  // Whether, after a fatal error, the host keeps its display with the last
  // screen until the player has read it (a window, which would vanish with
  // the message otherwise): the end is then reported first, and the display
  // held (holdFatalScreen, with `why` on it; empty: the game's own message is
  // all there is) before it closes.
  virtual bool holdsFatalScreen() const { return false; }
  virtual void holdFatalScreen(pc::Machine& /*machine*/, const std::string& /*why*/) {}
  // The run is over and its last frame shown: close the sound and the display,
  // give the real screen back.
  virtual void close() {}
  // After a fatal error, the text of its last screen, once the display is gone.
  virtual void showFatalText(const std::string& text);
  // The end of the run: which file a fatal error could not open, and why
  // (empty after any other end). By default on standard error and in the log.
  virtual void reportEnd(const pc::RunResult& result, const std::string& why);
};

// Makes the machine and the real-time core, runs the program on them with the
// log observer, shows the last frame, closes the host, shows a fatal error's
// text and reports the end. kwizzo's exit status: the program's, or 0 when the
// host ended the run.
int runInteractive(const pc::MachineConfig& config, InteractiveHost& host);

}  // namespace host
