#pragma once

namespace kwizzo {

// The backdrop of every colour screen: the double frame with rounded top
// corners and the status panel with the timer and high-score fields, the two
// light boxes and the monogram badge. It clears the screen first.
void drawGraphicsGameScreen();

}  // namespace kwizzo
