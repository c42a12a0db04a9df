#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "host/audio/speaker_renderer.h"
#include "host/audio/wav_writer.h"
#include "host/reader/screen_reader.h"
#include "host/script/keys_file.h"
#include "host/script/trace_writer.h"
#include "pc/machine_host.h"
#include "pc/trace_observer.h"
#include "pc/machine.h"

namespace host {

// Runs the program headless on virtual time, as fast as the machine allows,
// feeding it the keys of a keys file and writing what happens as a trace.
class ScriptHost : public pc::MachineHost, public pc::TraceObserver {
 public:
  ScriptHost(std::vector<KeyEvent> events, std::ostream* trace, WavWriter* wav,
             std::optional<std::filesystem::path> shots = std::nullopt);

  void timeAdvanced(pc::Machine& machine) override;
  void keyAwaited(pc::Machine& machine) override;
  void soundCalled(pc::Machine& machine, const pc::SoundCall& call) override;
  void fileOpened(pc::Machine& machine, std::string_view name, std::string_view mode,
                  bool ok) override;
  void standardOutput(pc::Machine& machine, std::string_view text) override;
  void diskError(pc::Machine& machine, const pc::DiskError& error) override;
  void speakerChanged(const pc::SpeakerChange& change) override;

  // After the run: the last screen and how the run ended; the exit status
  // kwizzo gives (the program's, or 0 when the keys ran out).
  int finish(pc::Machine& machine, const pc::RunResult& result);
  // The first picture of --shots that could not be written, and why ("" when all were).
  const std::string& shotFailure() const { return shotFailure_; }

 private:
  void deliver(pc::Machine& machine, const KeyEvent& event, pc::Nanoseconds at);
  void showScreen(pc::Machine& machine);
  // The screen reader looks at the screen when it has changed, and what it says goes in the trace.
  void read(pc::Machine& machine, bool awaitingKey);
  pc::Nanoseconds dueTime(const KeyEvent& event) const { return lastDelivery_ + *event.delay; }

  std::vector<KeyEvent> events_;
  std::size_t next_ = 0;
  pc::Nanoseconds lastDelivery_ = 0;
  std::optional<TraceWriter> trace_;
  std::optional<std::filesystem::path> shots_;
  WavWriter* wav_;
  SpeakerRenderer renderer_;
  std::vector<std::int16_t> samples_;
  bool screenIsLatest_ = false;  // nothing has happened since the last screen event
  std::size_t screens_ = 0;  // numbers the pictures of --shots
  std::string shotFailure_;
  ScreenReader reader_;
  std::uint64_t readerGeneration_ = 0;  // of the shown adapter, when the reader last looked
};

}  // namespace host
