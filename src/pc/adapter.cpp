/*
 * Keeps a display adapter's memory and registers and counts their changes, so that one number
 * tells a host whether the picture may have moved. The register setters funnel into setRegisters
 * and the memory writers into write; those two step the generation, and only when a value differs.
 * modeInfo stands apart: it maps a BIOS mode to its geometry and touches no adapter.
 */
#include "pc/adapter.h"

#include <atomic>

namespace pc {

namespace {

// Each adapter's count starts 2^40 changes after the one made before it.
std::uint64_t firstGeneration() {
  static std::atomic<std::uint64_t> made{0};
  // fetch_add gives the old value, so the first adapter starts at 0 and the second at 2^40, even
  // when two threads make them at once.
  return made.fetch_add(1) << 40;
}

}  // namespace

ModeInfo modeInfo(std::uint8_t mode) {
  switch (mode) {
    case 0:
    case 1:
      return {false, 40, 25, 2048, 8};
    case 2:
    case 3:
      return {false, 80, 25, 4096, 4};
    case 4:
    case 5:
      return {true, 40, 25, 16384, 1};
    case 6:
      return {true, 80, 25, 16384, 1};
    default:
      return {false, 80, 25, 4096, 1};
  }
}

// The monochrome adapter decodes 4 KB, the colour adapter 16 KB; both repeat
// their memory across the rest of their address window.
Adapter::Adapter(AdapterKind kind, bool present) : kind_(kind), generation_(firstGeneration()) {
  // wrap() masks with size - 1, so the size must be a power of two: in 4096 bytes, offset 0x1005
  // lands on 0x005.
  if (present) memory_.assign(kind == AdapterKind::Mono ? 4096 : 16384, 0);
  if (kind == AdapterKind::Colour) {
    registers_.mode = 2;
    registers_.cursorStartLine = 6;
    registers_.cursorEndLine = 7;
  }
}

void Adapter::setRegisters(const AdapterRegisters& registers) {
  if (registers == registers_) return;
  registers_ = registers;
  ++generation_;
}

void Adapter::setMode(std::uint8_t mode) {
  AdapterRegisters r = registers_;
  r.mode = mode;
  setRegisters(r);
}

void Adapter::setDisplayStart(std::uint16_t offset) {
  AdapterRegisters r = registers_;
  r.displayStart = offset;
  setRegisters(r);
}

void Adapter::setCursorCell(std::uint16_t cell) {
  AdapterRegisters r = registers_;
  r.cursorCell = cell;
  setRegisters(r);
}

void Adapter::setCursorLines(std::uint8_t startLine, std::uint8_t endLine) {
  AdapterRegisters r = registers_;
  r.cursorStartLine = startLine;
  r.cursorEndLine = endLine;
  setRegisters(r);
}

void Adapter::setCursorHidden(bool hidden) {
  AdapterRegisters r = registers_;
  r.cursorHidden = hidden;
  setRegisters(r);
}

void Adapter::setColourSelect(std::uint8_t value) {
  AdapterRegisters r = registers_;
  r.colourSelect = value;
  setRegisters(r);
}

std::uint8_t Adapter::read(std::size_t offset) const {
  // With no memory the mask in wrap() would be all ones, so the empty case has to leave first.
  if (memory_.empty()) return 0xFF;
  return memory_[wrap(offset)];
}

void Adapter::write(std::size_t offset, std::uint8_t value) {
  if (memory_.empty()) return;
  std::uint8_t& byte = memory_[wrap(offset)];
  if (byte == value) return;
  byte = value;
  ++generation_;
}

std::uint16_t Adapter::readWord(std::size_t offset) const {
  // Each byte wraps by itself: a word at 0x3FFF of 16384 bytes takes its high byte from offset 0.
  return static_cast<std::uint16_t>(read(offset) | (read(offset + 1) << 8));
}

void Adapter::writeWord(std::size_t offset, std::uint16_t value) {
  write(offset, static_cast<std::uint8_t>(value & 0xFF));
  write(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void Adapter::fill(std::uint16_t word) {
  // Comparing i + 1 with the size gives no pass on an empty memory, where size - 1 would
  // underflow.
  for (std::size_t i = 0; i + 1 < memory_.size(); i += 2) writeWord(i, word);
}

}  // namespace pc
