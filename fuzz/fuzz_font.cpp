// The stroke font: loading qg.fnt and drawing every character with it.
#include "fuzz_support.h"
#include "graphics/gfx_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runWithFile("qg.fnt", data, size, [] {
    kwizzo::gfxInit(0);
    kwizzo::gfxLoadFont("qg.fnt");
    kwizzo::gfxFontStyle(25, 1.0F, 0);
    kwizzo::gfxFontColours(3, 1);
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    kwizzo::gfxCursorAt(-20, 150);
    kwizzo::gfxFontText(all);
    kwizzo::gfxCursorOff();
  });
  return 0;
}
