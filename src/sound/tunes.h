#pragma once

#include <string_view>

namespace kwizzo {

// Plays a Tune: a music string in the note notation (octave digit, letter,
// accidental, length, dot, "/"), one note at a time through playTone.
void playMusicString(std::string_view tune);

// Tunes 1 to 4 of the set for the current display; any other number plays nothing.
// The callers play a tune only when sound is on.
void playTune(int number);

}  // namespace kwizzo
