// qg.dat and hiscore.dat as the start-up reads them, then the title screen.
#include "fuzz_support.h"
#include "graphics/title_screen.h"
#include "pc/dos_services.h"
#include "shell/settings_file.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte splits the input between the two files.
  const std::size_t split = size == 0 ? 0 : std::min<std::size_t>(data[0], size - 1);
  const std::uint8_t* rest = size == 0 ? data : data + 1;
  const std::size_t restSize = size == 0 ? 0 : size - 1;
  std::ofstream(fuzz::folder() / "hiscore.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(rest + std::min(split, restSize)),
             static_cast<std::streamsize>(restSize - std::min(split, restSize)));
  fuzz::runWithFile("qg.dat", rest, std::min(split, restSize), [] {
    kwizzo::startUp();
    kwizzo::showTitleScreen();
  });
  return 0;
}
