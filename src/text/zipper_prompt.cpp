/*
 * Prints 26 growing strings over one another on a single row, so that the prompt seems to open
 * from its middle, and lets a burst or a pause pass between them.
 */
#include "text/zipper_prompt.h"

#include <array>
#include <string_view>

#include "sound/speaker_driver.h"
#include "text/pauses.h"
#include "text/text_helpers.h"

namespace kwizzo {

namespace {

// Frame k goes at column 37 - k. Frame 24 has a blank where the "R" will come.
constexpr std::array<std::string_view, 26> kFrames = {
    ".",
    "Hs.",
    "Hins.",
    "Hitons.",
    "Hit ions.",
    "Hit Stions.",
    "Hit Spptions.",
    "Hit Spaoptions.",
    "Hit Spac options.",
    "Hit Spacee options.",
    "Hit Spacebre options.",
    "Hit Spacebaure options.",
    "Hit Spacebargure options.",
    "Hit Spacebar igure options.",
    "Hit Spacebar tfigure options.",
    "Hit Spacebar tonfigure options.",
    "Hit Spacebar to onfigure options.",
    "Hit Spacebar to bconfigure options.",
    "Hit Spacebar to beeconfigure options.",
    "Hit Spacebar to begReconfigure options.",
    "Hit Spacebar to begi Reconfigure options.",
    "Hit Spacebar to begino Reconfigure options.",
    "Hit Spacebar to begin,to Reconfigure options.",
    "Hit Spacebar to begin,  to Reconfigure options.",
    "Hit Spacebar to begin, o  to Reconfigure options.",
    "Hit Spacebar to begin, or R to Reconfigure options.",
};

}  // namespace

void ZipperPrompt(int soundOn) {
  for (std::size_t k = 0; k < kFrames.size(); ++k) {
    // Frame k has 2k + 1 characters and starts k columns left of 37, so it covers the frame before
    // it completely and nothing needs erasing: frame 25 has 51 characters on columns 12 to 62.
    printAt(18, 37 - static_cast<int>(k), 0, kFrames[k], 7);
    // Leaves after the last frame, so 26 frames have 25 gaps.
    if (k + 1 == kFrames.size()) break;
    if (soundOn == 1) {
      noiseBurst();
    } else {
      silentPause();
    }
  }
}

}  // namespace kwizzo
