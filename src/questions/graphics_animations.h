#pragma once

namespace kwizzo {

// Spins the timer and high-score fields of the graphics game screen and then
// shows the high score. A non-zero flag ticks between steps, zero pauses silently.
void spinGraphicsCounters(int ticks);

// Twinkles the left light and then the right one, leaving the screen as it was.
void flashLights();

}  // namespace kwizzo
