/*
 * Maps linear addresses to the two adapters' display memory, each adapter getting an offset from
 * its own base. Reads outside the window give 0xFF and writes there are dropped. Words go through
 * the byte calls, low byte first.
 */
#include "pc/memory_bus.h"

#include "pc/adapter.h"

namespace pc {

namespace {
constexpr std::uint32_t kMonoBase = 0xB0000;
constexpr std::uint32_t kColourBase = 0xB8000;
constexpr std::uint32_t kWindowEnd = 0xC0000;
}  // namespace

std::uint8_t MemoryBus::readByte(std::uint32_t linear) const {
  if (linear >= kMonoBase && linear < kColourBase) return mono_.read(linear - kMonoBase);
  if (linear >= kColourBase && linear < kWindowEnd) return colour_.read(linear - kColourBase);
  return 0xFF;
}

void MemoryBus::writeByte(std::uint32_t linear, std::uint8_t value) {
  if (linear >= kMonoBase && linear < kColourBase) {
    mono_.write(linear - kMonoBase, value);
  } else if (linear >= kColourBase && linear < kWindowEnd) {
    colour_.write(linear - kColourBase, value);
  }
}

std::uint16_t MemoryBus::readWord(std::uint16_t segment, std::uint16_t offset) const {
  const std::uint32_t at = linear(segment, offset);
  // The second address wraps at 20 bits, so a word at 0xFFFFF takes its high byte from 0; one at
  // 0xB7FFF is split between the adapters.
  return static_cast<std::uint16_t>(readByte(at) | (readByte((at + 1) & 0xFFFFF) << 8));
}

void MemoryBus::writeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  const std::uint32_t at = linear(segment, offset);
  writeByte(at, static_cast<std::uint8_t>(value & 0xFF));
  writeByte((at + 1) & 0xFFFFF, static_cast<std::uint8_t>(value >> 8));
}

}  // namespace pc
