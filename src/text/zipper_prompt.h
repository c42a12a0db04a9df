#pragma once

namespace kwizzo {

// Unfolds "Hit Spacebar to begin, or R to Reconfigure options." on row 18 of
// the monochrome title from the middle outwards in 26 frames, with a noise
// burst (or a silent pause) between frames.
void ZipperPrompt(int soundOn);

}  // namespace kwizzo
