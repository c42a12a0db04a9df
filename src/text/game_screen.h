#pragma once

namespace kwizzo {

// The backdrop of every monochrome screen but the configuration menu: block
// border, double play frame (inside: rows 3-18, columns 3-76) and the status
// strip with the "Timer ->" and "Hi-Score ->" counters. On the colour display
// it hands over to the graphics game screen.
void drawGameScreen();

// Redraws the play frame and the two row-22 markers, blinking or steady.
// Nothing on the colour display.
void redrawPlayFrame(int blink);

// Spins the two counters and settles them on the high score. Nothing on the
// colour display, which has its own spin.
void spinCounters(int soundOn);

}  // namespace kwizzo
