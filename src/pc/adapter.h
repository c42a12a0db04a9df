#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

enum class AdapterKind : std::uint8_t { Mono, Colour };

// The colour adapter's colour select register: background colour, palette.
inline constexpr std::uint16_t kColourSelectPort = 0x3D9;

// Geometry of a BIOS video mode.
struct ModeInfo {
  bool graphics = false;
  int columns = 80;  // text columns (or 8x8 character columns in graphics)
  int rows = 25;
  std::uint16_t pageBytes = 4096;
  int pages = 1;
};

ModeInfo modeInfo(std::uint8_t mode);

// One display adapter as the hardware holds it: its display memory and the
// registers the BIOS programs (mode, displayed page, cursor, colour select).
// An adapter that is not fitted has no memory: reads give 0xFF, writes vanish.
class Adapter {
 public:
  Adapter(AdapterKind kind, bool present);

  AdapterKind kind() const { return kind_; }
  bool present() const { return !memory_.empty(); }
  std::size_t memorySize() const { return memory_.size(); }

  std::uint8_t read(std::size_t offset) const;
  void write(std::size_t offset, std::uint8_t value);
  std::uint16_t readWord(std::size_t offset) const;
  void writeWord(std::size_t offset, std::uint16_t value);
  void fill(std::uint16_t word);

  // Registers.
  std::uint8_t mode = 7;
  std::uint16_t displayStart = 0;   // byte offset of the page shown
  std::uint16_t cursorCell = 0;     // cell index (from displayStart) of the cursor
  std::uint8_t cursorStartLine = 11;
  std::uint8_t cursorEndLine = 12;
  bool cursorHidden = false;
  std::uint8_t colourSelect = 0;    // port 0x3D9: background/border colour and palette

  const std::vector<std::uint8_t>& memory() const { return memory_; }

 private:
  std::size_t wrap(std::size_t offset) const { return offset & (memory_.size() - 1); }

  AdapterKind kind_;
  std::vector<std::uint8_t> memory_;
};

}  // namespace pc
