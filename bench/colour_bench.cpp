// How long the colour screens take to draw in real time, and how long the
// colour title lasts in virtual time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "graphics/graphics_game_screen.h"
#include "graphics/title_screen.h"
#include "host/null/null_host.h"
#include "pc/machine.h"
#include "shell/program_flow.h"
#include "shell/settings_file.h"

#ifndef KWIZZO_BUNDLED_DISKS
#error "the benchmarks need the bundled disks"
#endif

namespace {

// Only the colour adapter is left on, and drive A: alone is set: the title and game screens run
// from the bundled game disk with no question disk.
pc::MachineConfig colourMachine() {
  pc::MachineConfig config;
  config.monoAdapter = false;
  config.drives[0] = std::filesystem::path(KWIZZO_BUNDLED_DISKS) / "game-disk";
  return config;
}

// The timed loop sits inside a single program run, so setting up the machine, starting the program
// and capturing the light pictures stay out of the figure.
void BM_DrawGraphicsGameScreen(benchmark::State& state) {
  pc::Machine machine(colourMachine());
  host::NullHost host;
  kwizzo::clearProgramMemory();
  kwizzo::Settings.colourMode = 1;
  pc::runProgram(machine, host, nullptr, [&] {
    kwizzo::captureLightPictures();
    for (auto _ : state) kwizzo::drawGraphicsGameScreen();
    return 0;
  });
}

// Each pass is a program run of its own, so the settings are made again after the memory is
// cleared. The clock is read inside the run, around the title alone; the counter keeps the last
// pass's span.
void BM_ColourTitleScreen(benchmark::State& state) {
  pc::Machine machine(colourMachine());
  host::NullHost host;
  pc::Nanoseconds virtualTime = 0;
  for (auto _ : state) {
    kwizzo::clearProgramMemory();
    kwizzo::Settings.colourMode = 1;
    kwizzo::Settings.soundOn = static_cast<std::int16_t>(state.range(0));
    kwizzo::setDrive(kwizzo::Settings.gameDrive, "A:");
    pc::runProgram(machine, host, nullptr, [&] {
      const pc::Nanoseconds start = pc::machine().now();
      kwizzo::showTitleScreen();
      virtualTime = pc::machine().now() - start;
      return 0;
    });
  }
  // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
  state.counters["virtual_ms"] = static_cast<double>(virtualTime) / 1e6;
}

}  // namespace

BENCHMARK(BM_DrawGraphicsGameScreen)->Unit(benchmark::kMicrosecond);
// The argument goes straight into soundOn: 0 is silent, 1 plays.
BENCHMARK(BM_ColourTitleScreen)->Arg(0)->Arg(1)->ArgName("sound")->Unit(benchmark::kMillisecond);
