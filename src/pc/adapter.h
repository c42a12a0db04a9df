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

// The registers of an adapter that the BIOS programs: mode, displayed page,
// cursor, colour select.
struct AdapterRegisters {
  std::uint8_t mode = 7;
  std::uint16_t displayStart = 0;   // byte offset of the page shown
  std::uint16_t cursorCell = 0;     // cell index (from displayStart) of the cursor
  std::uint8_t cursorStartLine = 11;
  std::uint8_t cursorEndLine = 12;
  bool cursorHidden = false;
  std::uint8_t colourSelect = 0;    // port 0x3D9: background/border colour and palette
  bool operator==(const AdapterRegisters&) const = default;
};

// One display adapter as the hardware holds it: its display memory and its
// registers. An adapter that is not fitted has no memory: reads give 0xFF,
// writes vanish.
//
// The adapter counts its own changes: its generation moves on with every write
// that changes a byte of its memory or any of its registers, and with nothing
// else. A host that drew the screen at one generation need not draw it again
// until the number moves. No two adapters ever share a number (each starts its
// count in a range of its own), so the number also says which adapter it is.
class Adapter {
 public:
  Adapter(AdapterKind kind, bool present);
  // A copy would count on from the same number with other contents.
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  AdapterKind kind() const { return kind_; }
  bool present() const { return !memory_.empty(); }
  std::size_t memorySize() const { return memory_.size(); }

  std::uint8_t read(std::size_t offset) const;
  void write(std::size_t offset, std::uint8_t value);
  std::uint16_t readWord(std::size_t offset) const;
  void writeWord(std::size_t offset, std::uint16_t value);
  void fill(std::uint16_t word);

  const AdapterRegisters& registers() const { return registers_; }
  // Every register write goes through here, so that no register is left out of
  // the generation.
  void setRegisters(const AdapterRegisters& registers);

  std::uint8_t mode() const { return registers_.mode; }
  std::uint16_t displayStart() const { return registers_.displayStart; }
  std::uint16_t cursorCell() const { return registers_.cursorCell; }
  std::uint8_t cursorStartLine() const { return registers_.cursorStartLine; }
  std::uint8_t cursorEndLine() const { return registers_.cursorEndLine; }
  bool cursorHidden() const { return registers_.cursorHidden; }
  std::uint8_t colourSelect() const { return registers_.colourSelect; }
  // Whether the adapter draws a cursor at all: not hidden, and the start
  // register's bits 5-6 not 01 (the setting that turns the cursor off).
  bool cursorOn() const { return !registers_.cursorHidden && (registers_.cursorStartLine & 0x60) != 0x20; }

  void setMode(std::uint8_t mode);
  void setDisplayStart(std::uint16_t offset);
  void setCursorCell(std::uint16_t cell);
  void setCursorLines(std::uint8_t startLine, std::uint8_t endLine);
  void setCursorHidden(bool hidden);
  void setColourSelect(std::uint8_t value);

  // How many changes the adapter has had: it only grows.
  std::uint64_t generation() const { return generation_; }

  const std::vector<std::uint8_t>& memory() const { return memory_; }

 private:
  std::size_t wrap(std::size_t offset) const { return offset & (memory_.size() - 1); }

  AdapterKind kind_;
  std::vector<std::uint8_t> memory_;
  AdapterRegisters registers_;
  std::uint64_t generation_ = 0;
};

}  // namespace pc
