/*
 * Ties the PC's parts to one host and runs a program on them. Time moves through spend and
 * advanceTo, which tell the host, while readKeyWord hands control to the host until a key is in
 * the buffer. runProgram makes a machine the current one for machine(), attaches host and
 * observer, and turns a normal return, ProgramExit or RunEnded into a RunResult.
 */
#include "pc/machine.h"

#include <cassert>

#include "pc/dos_services.h"

namespace pc {

namespace {

Machine* gRunning = nullptr;

// One or two floppy drives, and the adapter the PC starts on.
std::uint16_t initialEquipment(const MachineConfig& config) {
  const std::uint16_t floppies = 0x0041;
  return static_cast<std::uint16_t>(
      floppies | (config.colourAdapter || !config.monoAdapter ? equipment::kColour80
                                                               : equipment::kMono));
}

}  // namespace

// VideoBios sets modes in its constructor through references to the adapters and equipment_, so
// the class must declare those before video_.
Machine::Machine(const MachineConfig& config)
    : equipment_(initialEquipment(config)),
      mono_(AdapterKind::Mono, config.monoAdapter),
      colour_(AdapterKind::Colour, config.colourAdapter),
      memory_(mono_, colour_),
      video_(mono_, colour_, equipment_) {
  for (std::size_t i = 0; i < config.drives.size(); ++i) {
    if (config.drives[i]) dos_.mount(static_cast<char>('A' + i), *config.drives[i]);
  }
  dos_.setCurrentDrive(config.currentDrive);
}

const Adapter& Machine::shownAdapter() const {
  return (equipment_ & equipment::kVideoMask) == equipment::kMono ? mono_ : colour_;
}

void Machine::attach(MachineHost* host, TraceObserver* observer) {
  host_ = host;
  observer_ = observer;
  speaker_.setListener(host);
}

void Machine::spend(Nanoseconds duration) {
  clock_.advance(duration);
  if (host_ != nullptr && duration > 0) host_->timeAdvanced(*this);
}

void Machine::advanceTo(Nanoseconds when) {
  // A time that is not later than now is ignored, so the clock can't run back and the host isn't
  // told.
  if (when <= clock_.now()) return;
  clock_.advanceTo(when);
  if (host_ != nullptr) host_->timeAdvanced(*this);
}

bool Machine::pressKey(std::uint16_t word) {
  return keyboard_.push(word);
}

void Machine::outPort(std::uint16_t port, std::uint8_t value) {
  if (port == kColourSelectPort) {
    colour_.setColourSelect(value);
  } else {
    speaker_.writePort(port, value, now());
  }
}

std::uint16_t Machine::keyWaiting() const { return keyboard_.peek().value_or(0); }

std::uint16_t Machine::readKeyWord() {
  // The host may return having only let time pass, hence the loop; with no host no key can come,
  // so the run ends.
  while (keyboard_.empty()) {
    if (host_ == nullptr) throw RunEnded{};
    host_->keyAwaited(*this);
  }
  return *keyboard_.pop();
}

Machine& machine() {
  assert(gRunning != nullptr);
  return *gRunning;
}

RunResult runProgram(Machine& machine, MachineHost& host, TraceObserver* observer,
                     const std::function<int()>& program) {
  // The destructor restores the previous machine even when an exception leaves runProgram, so a
  // nested run gives the outer one its machine back.
  struct Running {
    explicit Running(Machine& m) : previous(gRunning) { gRunning = &m; }
    ~Running() { gRunning = previous; }
    Machine* previous;
  } running(machine);
  machine.attach(&host, observer);
  RunResult result;
  try {
    result.status = program();
    // Inside the try, so that a RunEnded or ProgramExit thrown while closing is still caught
    // below.
    dosCloseAll();
    result.programEnded = true;
  } catch (const ProgramExit& exit) {
    result.status = exit.status;
    result.programEnded = true;
  } catch (const RunEnded&) {
    machine.dos().abandonAll();
  }
  machine.attach(nullptr, nullptr);
  return result;
}

}  // namespace pc
