// qg.dat and hiscore.dat as the start-up reads them, then the title screen,
// on a PC with the adapters the input chooses: the settings file is trusted
// without probing, so it may name an adapter the PC does not have.
#include "fuzz_support.h"
#include "graphics/title_screen.h"
#include "pc/dos_services.h"
#include "shell/settings_file.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses the adapters, the second splits the rest between the two files.
  if (size < 2) return 0;
  pc::MachineConfig config;
  fuzz::chooseAdapters(config, data[0]);
  const std::uint8_t* rest = data + 2;
  const std::size_t restSize = size - 2;
  const std::size_t split = std::min<std::size_t>(data[1], restSize);
  std::ofstream(fuzz::folder() / "hiscore.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(rest + split), static_cast<std::streamsize>(restSize - split));
  fuzz::runWithFile("qg.dat", rest, split, [] {
    kwizzo::startUp();
    kwizzo::showTitleScreen();
  }, config);
  return 0;
}
