// The adapters count their own changes: every write that changes their memory
// or a register moves the generation on, and nothing else does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc/adapter.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/video_bios.h"

namespace {

struct Change {
  std::string what;
  std::function<void(pc::Machine&)> make;
};

pc::MachineConfig colourOnly() {
  pc::MachineConfig config;
  config.monoAdapter = false;
  return config;
}

// The colour adapter in 40-column text, a letter on the screen, the cursor at
// the top left: a screen every change below changes.
void showColourText(pc::Machine& machine) {
  machine.video().setMode(1);
  machine.video().writeCell('A', 0x07, 0);
}

TEST(AdapterGeneration, EveryWayOfChangingTheScreenMovesIt) {
  const Change changes[] = {
      {"a byte through the memory bus", [](pc::Machine& m) { m.memory().writeByte(0xB8000, 'B'); }},
      {"an attribute through the memory bus", [](pc::Machine& m) { m.memory().writeByte(0xB8001, 0x70); }},
      {"a byte of another page", [](pc::Machine& m) { m.memory().writeByte(0xB8000 + 0x3000, 'C'); }},
      {"a word", [](pc::Machine& m) { m.colourAdapter().writeWord(10, 0x1F41); }},
      {"a fill", [](pc::Machine& m) { m.colourAdapter().fill(0x1720); }},
      {"a mode set", [](pc::Machine& m) { m.video().setMode(4); }},
      {"the cursor's shape", [](pc::Machine& m) { m.video().setCursorShape(0, 7); }},
      {"the cursor hidden", [](pc::Machine& m) { m.video().setCursorShape(0x20, 7); }},
      {"the cursor moved", [](pc::Machine& m) { m.video().setCursor(3, 4, 0); }},
      {"the page shown", [](pc::Machine& m) { m.video().setActivePage(2); }},
      {"a scroll", [](pc::Machine& m) { m.video().scrollUp(0, 0, 0, 24, 39, 0x17); }},
      {"a character written", [](pc::Machine& m) { m.video().writeCell('Z', 0x07, 0); }},
      {"teletype output", [](pc::Machine& m) { m.video().teletype('x'); }},
      {"the colour select port", [](pc::Machine& m) { m.outPort(pc::kColourSelectPort, 0x21); }},
  };
  for (const Change& change : changes) {
    pc::Machine machine(colourOnly());
    showColourText(machine);
    const std::uint64_t before = machine.colourAdapter().generation();
    change.make(machine);
    EXPECT_GT(machine.colourAdapter().generation(), before) << change.what;
  }
}

TEST(AdapterGeneration, EachRegisterCountsWhenItChanges) {
  // Each field of the registers, changed on its own: a register added to the
  // adapter is counted without a list of them to keep up.
  const std::pair<const char*, std::function<void(pc::AdapterRegisters&)>> fields[] = {
      {"mode", [](pc::AdapterRegisters& r) { r.mode = 4; }},
      {"displayStart", [](pc::AdapterRegisters& r) { r.displayStart = 0x800; }},
      {"cursorCell", [](pc::AdapterRegisters& r) { r.cursorCell = 41; }},
      {"cursorStartLine", [](pc::AdapterRegisters& r) { r.cursorStartLine = 0; }},
      {"cursorEndLine", [](pc::AdapterRegisters& r) { r.cursorEndLine = 3; }},
      {"cursorHidden", [](pc::AdapterRegisters& r) { r.cursorHidden = true; }},
      {"colourSelect", [](pc::AdapterRegisters& r) { r.colourSelect = 0x1F; }},
  };
  for (const auto& [name, change] : fields) {
    pc::Adapter adapter(pc::AdapterKind::Colour, true);
    pc::AdapterRegisters registers = adapter.registers();
    change(registers);
    ASSERT_FALSE(registers == adapter.registers()) << name << " is the value it had";
    const std::uint64_t before = adapter.generation();
    adapter.setRegisters(registers);
    EXPECT_EQ(adapter.generation(), before + 1) << name;
    EXPECT_TRUE(adapter.registers() == registers) << name;
  }
}

TEST(AdapterGeneration, WhatChangesNothingDoesNotMoveIt) {
  pc::Machine machine(colourOnly());
  showColourText(machine);
  pc::Adapter& colour = machine.colourAdapter();
  const std::uint64_t before = colour.generation();
  colour.write(0, 'A');  // the byte it holds
  colour.writeWord(0, colour.readWord(0));
  colour.setRegisters(colour.registers());
  colour.setMode(colour.mode());
  machine.video().setCursor(0, 0, 0);  // where it is
  machine.video().setCursor(5, 5, 3);  // a page not shown keeps its cursor in the BIOS
  machine.spend(50 * pc::kMillisecond);
  machine.outPort(0x61, 0x03);  // the speaker
  (void)colour.read(0);
  EXPECT_EQ(colour.generation(), before);

  // Writes to an adapter that is not fitted go nowhere.
  pc::Adapter missing(pc::AdapterKind::Mono, false);
  const std::uint64_t none = missing.generation();
  missing.write(0, 'A');
  missing.fill(0x0720);
  EXPECT_EQ(missing.generation(), none);
}

TEST(AdapterGeneration, NoTwoAdaptersShareANumber) {
  // A host that remembers a number from one machine is not fooled by the
  // next machine's adapter (the page's restart makes one at the same place).
  std::uint64_t seen = 0;
  for (int run = 0; run < 3; ++run) {
    pc::Machine machine(colourOnly());
    showColourText(machine);
    EXPECT_NE(machine.colourAdapter().generation(), machine.monoAdapter().generation());
    EXPECT_NE(machine.colourAdapter().generation(), seen) << run;
    seen = machine.colourAdapter().generation();
  }
}

}  // namespace
