/*
 * Runs single routines of the game on an emulated PC and records what they do to it. A test sets
 * `config`, passes a routine to inProgram, and then looks at the screen or at the host's lists.
 * The machine is built from `config` when first needed and kept until the test ends, so `config`
 * has to be complete before that. Screen memory and recorded events carry over from one run to the
 * next.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/null/null_host.h"
#include "pc/trace_observer.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "shell/program_flow.h"
#include "test_support.h"

namespace kt {

// The null host for running single game routines (it hands over queued keys
// when the program waits), watching what they do: sounds, file opens,
// standard output and the speaker's timeline.
class RecordingHost : public host::NullHost, public pc::TraceObserver {
 public:
  void keyAwaited(pc::Machine& machine) override {
    // The screen is copied before the base class hands over a key, so the copy shows what stood
    // there during the wait.
    screensAtWaits.push_back(pc::readScreen(machine));
    host::NullHost::keyAwaited(machine);
  }
  void soundCalled(pc::Machine& machine, const pc::SoundCall& call) override {
    sounds.push_back(call);
    // Kept in step with `sounds`: the same index gives a call and its time.
    soundTimes.push_back(machine.now());
  }
  void fileOpened(pc::Machine&, std::string_view name, std::string_view mode, bool ok) override {
    opens.push_back(std::string(name) + " " + std::string(mode) + (ok ? " ok" : " failed"));
  }
  void standardOutput(pc::Machine&, std::string_view text) override { output += text; }
  void diskError(pc::Machine&, const pc::DiskError& error) override { diskErrors.push_back(error); }
  void speakerChanged(const pc::SpeakerChange& change) override { speaker.push_back(change); }

  std::vector<pc::SoundCall> sounds;
  std::vector<pc::Nanoseconds> soundTimes;
  std::vector<std::string> opens;
  std::string output;
  std::vector<pc::DiskError> diskErrors;
  std::vector<pc::Screen> screensAtWaits;
  std::vector<pc::SpeakerChange> speaker;
};

class GameTest : public ::testing::Test {
 protected:
  GameTest() { kwizzo::clearProgramMemory(); }

  pc::Machine& machine() {
    if (!machine_) machine_ = std::make_unique<pc::Machine>(config);
    return *machine_;
  }
  // Runs `routine` as part of the program on the machine.
  pc::RunResult inProgram(const std::function<void()>& routine) {
    // The one host object serves both as the host and as the observer.
    return pc::runProgram(machine(), host, &host, [&] {
      routine();
      return 0;
    });
  }
  pc::Screen screen() { return pc::readScreen(machine()); }
  std::string row(int r, int column = 0, int cells = 80) {
    const pc::Screen s = screen();
    std::string out;
    // Rows and columns count from 0. The text is cut at the screen's width, so a 40-column screen
    // gives at most 40 characters.
    for (int c = column; c < column + cells && c < s.columns; ++c) out += static_cast<char>(s.character(r, c));
    return out;
  }
  std::size_t soundsOf(pc::SoundCall::Kind kind) const {
    std::size_t n = 0;
    for (const auto& s : host.sounds) n += s.kind == kind;
    return n;
  }

  pc::MachineConfig config;
  RecordingHost host;

 private:
  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace kt
