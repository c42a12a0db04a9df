#pragma once

// What the window host's end-to-end tests share: the script host's --shots
// pictures read back, and a window's pixels compared with them cell by cell.
#include <chrono>
#include <optional>
#include <string>

#include "host/render/cell_look.h"
#include "host/render/image.h"
#include "test_support.h"
#include "x_display.h"

namespace kt {

host::Image readPng(const fs::path& path);

// Where a window of this size draws the screen: the largest 4:3 rectangle, in the middle.
WindowGeometry drawnRectangle(int windowWidth, int windowHeight);

// What differs between a window's pixels and the script host's picture of a
// screen (empty when nothing): each screen pixel is looked at in the middle
// of where it lands in the window, where it must show its own colour, or a
// mix nearer to it than to any neighbour's. The shot's grey levels stand for
// the monochrome monitor's `mono` levels. Blinking cells, and one cell that
// differs only in its lowest lines (the cursor, which blinks), are skipped;
// the bars round the picture must be black.
std::string screenDifference(const host::Image& window, const host::Image& shot, const Value& screen,
                             const host::MonitorColours& mono);

// A screen event of a script host run with --shots, and its picture.
struct Shot {
  const Value* screen = nullptr;
  host::Image picture;
};
std::vector<Shot> shotsOf(const Trace& trace, const fs::path& dir);

// Waits until the window shows the shot; the last difference seen when it does not.
std::string waitForShot(const XDisplay& display, unsigned long window, const Shot& shot,
                        const host::MonitorColours& mono, std::chrono::milliseconds limit);

}  // namespace kt
