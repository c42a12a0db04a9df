#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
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

// A disk operation that failed, and the player's answer to DOS's prompt.
struct DiskError {
  enum class Kind : std::uint8_t {
    WriteProtect,  // a save the host refused (a read-only disk or folder)
    WriteFault,    // a save that failed (a full disk, an I/O error)
    ReadFault,     // a file the host could not read
  };
  enum class Choice : std::uint8_t { Abort, Retry, Fail };
  Kind kind = Kind::WriteFault;
  char drive = 'A';
  std::string name;                // the file name the program gave, without its drive
  std::filesystem::path hostPath;  // where the file lives on the host
  int errorNumber = 0;             // the host's errno
  std::string cause;               // its text, "No space left on device"
  Choice choice = Choice::Abort;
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
  // A save or a read failed and the player has answered DOS's prompt for it.
  virtual void diskError(Machine&, const DiskError&) {}
};

}  // namespace pc
