#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/audio/speaker_audio.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/picture_cells.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_io.h"
#include "pc/host_link.h"
#include "pc/machine.h"

namespace host {

// Plays the game in a terminal on real time: it sleeps to each virtual
// deadline while it reads keys and draws what changed, and plays the speaker
// through the audio device.
class TerminalHost : public pc::HostLink {
 public:
  using Clock = std::chrono::steady_clock;

  TerminalHost(TerminalIo& terminal, SpeakerAudio* audio);

  void timeAdvanced(pc::Machine& machine) override;
  void keyAwaited(pc::Machine& machine) override;
  void speakerChanged(const pc::SpeakerChange& change) override;
  void diskError(pc::Machine& machine, const pc::DiskError& error) override;

  // After the run: the last screen, then the terminal given back; a fatal
  // error's message is printed again on the real terminal.
  int finish(pc::Machine& machine, const pc::RunResult& result);

 private:
  // Waits until `deadline` (or, without one, until a key is in the buffer),
  // reading keys, handling signals and drawing.
  void waitFor(pc::Machine& machine, std::optional<Clock::time_point> deadline);
  void readInput(pc::Machine& machine);
  void handle(pc::Machine& machine, const std::vector<TerminalKey>& keys);
  void draw(pc::Machine& machine, bool everything);
  Clock::time_point realTimeOf(pc::Nanoseconds virtualTime) const;
  bool blinkVisible(const pc::Machine& machine, Clock::time_point now) const;
  std::string statusLine(pc::Machine& machine) const;

  TerminalIo& terminal_;
  SpeakerAudio* audio_;
  KeyDecoder decoder_;
  ColourDepth depth_;
  PictureCells pictures_;
  Clock::time_point origin_;  // the real time of virtual time 0
  std::optional<TerminalFrame> shown_;
  std::string shownStatus_;
  bool tooSmall_ = false;
  Clock::time_point lastDraw_{};
  std::optional<Clock::time_point> escapeSince_;
};

}  // namespace host
