#pragma once

#include "host/render/cell_look.h"
#include "host/render/image.h"
#include "pc/adapter.h"

namespace host {

struct RenderOptions {
  bool blinkVisible = true;  // the blink's phase: blinking characters and the cursor show
  bool cursor = true;        // draw the BIOS cursor (text modes) when it is on
  MonitorColours monitor{};  // the monochrome monitor's colours
};

// What an adapter shows, at its real pixel size: 720x350 for the monochrome
// adapter (9x14 cells, the ninth column repeating the eighth for the line
// characters), 640x200 for 80-column and 320x200 for 40-column colour text
// (8x8 cells), 320x200 for graphics. An adapter that is not fitted shows black.
Image renderScreen(const pc::Adapter& adapter, const RenderOptions& options = {});

// The size renderScreen gives the adapter in its present mode.
std::pair<int, int> screenSize(const pc::Adapter& adapter);

// Whether the adapter is fitted and shows text (not the 320x200 graphics).
bool showsText(const pc::Adapter& adapter);

}  // namespace host
