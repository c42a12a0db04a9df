#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

// A call of one of the speaker driver's three sounds, as the trace shows it.
struct SoundCall {
  enum class Kind : std::uint8_t { Tone, Sweep, Burst };
  Kind kind = Kind::Tone;
  std::uint16_t frequencyHz = 0;      // tone: its pitch; sweep: the first pitch
  std::uint16_t endFrequencyHz = 0;   // sweep: the last pitch
  std::uint16_t durationUnits = 0;    // tone: in the speaker driver's delay units
  std::uint16_t stepDelayPasses = 0;  // sweep: bare-loop passes each pitch is held
};

// Watches what the program does through the PC's services, for the trace and
// the tests: the sounds it asks for, the files it opens, what it prints. An
// observer only looks; nothing it does changes the run.
class TraceObserver {
 public:
  virtual ~TraceObserver() = default;
  virtual void soundCalled(Machine&, const SoundCall&) {}
  virtual void fileOpened(Machine&, std::string_view /*name*/, std::string_view /*mode*/, bool /*ok*/) {}
  virtual void standardOutput(Machine&, std::string_view /*text*/) {}
};

}  // namespace pc
