#pragma once

#include <cstdint>

#include "graphics/gfx_library.h"

namespace kwizzo {

extern std::int16_t lightPicturesReady;
extern ImageBuffer LightPictureA;  // the light with straight rays
extern ImageBuffer LightPictureB;  // the light with diagonal rays

// The game's name word by word with its tunes, the credits and the prompt to
// begin or reconfigure. It reads no key; at its end it throws away one
// waiting key.
void showTitleScreen();

// Enters graphics mode and draws and captures the two pictures of the light.
void captureLightPictures();

}  // namespace kwizzo
