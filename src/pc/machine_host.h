#pragma once

#include "pc/speaker.h"

namespace pc {

class Machine;

// What the virtual PC needs from the real computer it runs on: the passing of
// time, the keys, and the speaker's sound. The machine calls these; its host
// never reads or writes the program's state. docs/hosts.md is the contract.
class MachineHost : public SpeakerListener {
 public:
  // Virtual time has moved on to machine.now(): hand in what is due by then
  // (keys), and, on real time, wait until the wall clock has caught up.
  virtual void timeAdvanced(Machine& machine) = 0;
  // The program waits for a key and the keyboard buffer is empty. The host
  // puts a key into the buffer, lets time pass, or ends the run (RunEnded).
  virtual void keyAwaited(Machine& machine) = 0;
  // The speaker's timeline: every change of the timer divisor or the gates.
  void speakerChanged(const SpeakerChange&) override {}
};

// Thrown by the program's exit (and by Ctrl-Break) to end the run.
struct ProgramExit {
  int status = 0;
};

// Thrown by a machine host to stop a run before the program ends (its script ran
// out, the terminal went away).
struct RunEnded {};

}  // namespace pc
