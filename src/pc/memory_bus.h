#pragma once

#include <cstdint>

namespace pc {

class Adapter;

// The part of the PC's address space the program touches with far pointers:
// the display memory of the two adapters. Everything else reads as open bus.
class MemoryBus {
 public:
  MemoryBus(Adapter& mono, Adapter& colour) : mono_(mono), colour_(colour) {}

  std::uint8_t readByte(std::uint32_t linear) const;
  void writeByte(std::uint32_t linear, std::uint8_t value);
  std::uint16_t readWord(std::uint16_t segment, std::uint16_t offset) const;
  void writeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

  static std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return ((static_cast<std::uint32_t>(segment) << 4) + offset) & 0xFFFFF;
  }

 private:
  Adapter& mono_;
  Adapter& colour_;
};

}  // namespace pc
