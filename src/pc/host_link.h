#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "pc/speaker.h"

namespace pc {

class Machine;

// A call of one of the speaker driver's three sounds, as the trace shows it.
struct SoundCall {
  enum class Kind : std::uint8_t { Tone, Sweep, Burst };
  Kind kind = Kind::Tone;
  std::uint16_t first = 0;   // tone: frequency; sweep: start frequency
  std::uint16_t second = 0;  // tone: duration in delay units; sweep: end frequency
  std::uint16_t third = 0;   // sweep: step delay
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
  std::string name;                 // the file name the program gave, without its drive
  std::filesystem::path hostPath;   // where the file lives on the host
  int errorNumber = 0;              // the host's errno
  std::string cause;                // its text, "No space left on device"
  Choice choice = Choice::Abort;
};

// How the virtual PC meets the world outside: the host that runs it.
// The machine calls these; a host never reads or writes the program's state.
class HostLink : public SpeakerListener {
 public:
  // Virtual time has moved on to machine.now(): hand in what is due by then.
  virtual void timeAdvanced(Machine& machine) = 0;
  // The program waits for a key and the keyboard buffer is empty. The host
  // puts a key into the buffer, lets time pass, or ends the run (RunEnded).
  virtual void keyAwaited(Machine& machine) = 0;

  virtual void soundCalled(Machine&, const SoundCall&) {}
  virtual void fileOpened(Machine&, std::string_view /*name*/, std::string_view /*mode*/,
                          bool /*ok*/) {}
  virtual void standardOutput(Machine&, std::string_view /*text*/) {}
  // A save or a read failed and the player has answered DOS's prompt for it.
  virtual void diskError(Machine&, const DiskError&) {}
  void speakerChanged(const SpeakerChange&) override {}
};

// Thrown by the program's exit (and by Ctrl-Break) to end the run.
struct ProgramExit {
  int status = 0;
};

// Thrown by a host to stop a run before the program ends (its script ran out).
struct RunEnded {};

}  // namespace pc
