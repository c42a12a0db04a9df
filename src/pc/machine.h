#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pc/adapter.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/machine_host.h"
#include "pc/keyboard_buffer.h"
#include "pc/memory_bus.h"
#include "pc/speaker.h"
#include "pc/trace_observer.h"
#include "pc/video_bios.h"

namespace pc {

struct MachineConfig {
  bool monoAdapter = true;
  bool colourAdapter = true;
  std::array<std::optional<std::filesystem::path>, 4> drives{};  // A: to D:
  char currentDrive = 'A';
};

// The whole virtual PC the program runs on.
class Machine {
 public:
  explicit Machine(const MachineConfig& config);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Nanoseconds now() const { return clock_.now(); }
  Adapter& monoAdapter() { return mono_; }
  Adapter& colourAdapter() { return colour_; }
  const Adapter& monoAdapter() const { return mono_; }
  const Adapter& colourAdapter() const { return colour_; }
  // The adapter the display shows: bits 4-5 of the equipment word.
  const Adapter& shownAdapter() const;
  std::uint16_t& equipmentWord() { return equipment_; }
  MemoryBus& memory() { return memory_; }
  VideoBios& video() { return video_; }
  const VideoBios& video() const { return video_; }
  KeyboardBuffer& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  Dos& dos() { return dos_; }
  MachineHost* host() { return host_; }
  TraceObserver* observer() { return observer_; }
  // The real computer the machine runs on, and who watches it (either may be absent).
  void attach(MachineHost* host, TraceObserver* observer);

  // The processor spends virtual time (a counted loop, a sound).
  void spend(Nanoseconds duration);
  // A host moves time on while the program waits.
  void advanceTo(Nanoseconds when);

  // A key arrives from the keyboard; false when the buffer was full.
  bool pressKey(std::uint16_t word);
  // The BIOS keyboard services: AH=01h (0 when nothing waits) and AH=00h.
  std::uint16_t keyWaiting() const;
  std::uint16_t readKeyWord();

  // The speaker driver reports each sound it is asked for (the trace shows them).
  void noteSound(const SoundCall& call) {
    if (observer_ != nullptr) observer_->soundCalled(*this, call);
  }

  // The line of DOS's critical-error prompt while the program waits at it
  // ("Write fault error writing drive A"), empty otherwise: the screen may not
  // show it (DOS wrote it in whatever colours the screen had), so hosts say it too.
  const std::string& waitingPrompt() const { return waitingPrompt_; }
  void setWaitingPrompt(std::string prompt) { waitingPrompt_ = std::move(prompt); }

  void outPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t inPort(std::uint16_t port) const { return speaker_.readPort(port); }

 private:
  VirtualClock clock_;
  std::uint16_t equipment_;
  Adapter mono_;
  Adapter colour_;
  MemoryBus memory_;
  VideoBios video_;
  KeyboardBuffer keyboard_;
  Speaker speaker_;
  Dos dos_;
  MachineHost* host_ = nullptr;
  TraceObserver* observer_ = nullptr;
  std::string waitingPrompt_;
};

// The machine the running program sees (set by runProgram).
Machine& machine();

struct RunResult {
  bool programEnded = false;  // false: the host stopped the run
  int status = 0;
};

// Runs `program` (the main routine) on the machine, on its host, watched by
// the observer when there is one.
RunResult runProgram(Machine& machine, MachineHost& host, TraceObserver* observer,
                     const std::function<int()>& program);

}  // namespace pc
