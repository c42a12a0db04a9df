#include "sound/tunes.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdint>

#include "shell/settings_file.h"
#include "sound/speaker_driver.h"

namespace kwizzo {

namespace {

// One octave from A: A, A sharp, B, C, ... G sharp.
constexpr std::array<std::uint16_t, 12> kNoteTable = {440, 466, 494, 523, 554, 587,
                                                      622, 659, 698, 740, 784, 831};
constexpr std::uint16_t kRestFrequency = 32000;
constexpr float kWholeNote = 1000.0F;

constexpr std::array<std::string_view, 4> kMonoTunes = {
    "2bnq0/2cn60/2dn8./2gnh./2rn60/",
    "2anq0/2bn60/2cnh./2rnq0/",
    "2dnq0/2en60/2f#8./3cnh./2rn6./",
    "2en8./2rn!./2f#60/2gn60/2f#60/2en60/2dn60/2en60/2dn60/2cn60/2an60/1gnq0/",
};
constexpr std::array<std::string_view, 4> kColourTunes = {
    "2bnq0/2cn60/2dn8./2gnh./",
    "2anq0/2bn60/2cnh./",
    "2dnq0/2en60/2f#8./3cnh./2rn80/",
    kMonoTunes[3],
};

int letterIndex(char letter) {
  switch (letter) {
    case 'A': return 0;
    case 'B': return 2;
    case 'C': return 3;
    case 'D': return 5;
    case 'E': return 7;
    case 'F': return 8;
    default: return 10;  // G
  }
}

// The product worked out in double precision, kept as a 32-bit real, then truncated.
// A product too large for a 32-bit real overflows to infinity.
float asReal(double value) {
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    return value > 0 ? kInfinity : -kInfinity;
  }
  return static_cast<float>(value);
}
int truncated(float value) { return static_cast<int>(value); }

// A note length as the driver's 16-bit duration: dots without end make the
// length grow past every duration (and at last past every real), and such a
// note lasts the longest the driver plays.
constexpr float kLongestDuration = 65535.0F;
int durationOf(float noteLength) {
  return noteLength >= kLongestDuration ? static_cast<int>(kLongestDuration) : truncated(noteLength);
}

// The pitch a semitone away from the note: past G sharp is the next octave's A,
// before A the octave below's G sharp.
int semitoneFrequency(float octave, int index) {
  double factor = octave;
  if (index > 11) {
    index -= 12;
    factor *= 2.0;
  } else if (index < 0) {
    index += 12;
    factor /= 2.0;
  }
  return truncated(asReal(factor * kNoteTable[static_cast<std::size_t>(index)]));
}

}  // namespace

void playMusicString(std::string_view tune) {
  float octave = 1.0F;
  float noteLength = kWholeNote;
  constexpr float kDot = 1.5F;
  int index = 0;
  int frequency = 0;
  int duration = 0;
  for (const char raw : tune) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    bool play = false;
    switch (c) {
      case '1': octave = 0.25F; break;
      case '2': octave = 0.5F; break;
      case '3': octave = 1.0F; break;
      case '4': octave = 2.0F; break;
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
        index = letterIndex(c);
        frequency = semitoneFrequency(octave, index);
        break;
      case '#': frequency = semitoneFrequency(octave, index + 1); break;
      case '-': frequency = semitoneFrequency(octave, index - 1); break;
      case 'R': frequency = kRestFrequency; break;
      case 'N': case 'W': duration = durationOf(noteLength); break;
      case 'H': case 'Q': case '8': case '6': case '!': {
        const double divisor = c == 'H' ? 2 : c == 'Q' ? 4 : c == '8' ? 8 : c == '6' ? 16 : 32;
        noteLength = asReal(noteLength / divisor);
        duration = durationOf(noteLength);
        break;
      }
      case '.':
        noteLength = asReal(static_cast<double>(noteLength) * kDot);
        duration = durationOf(noteLength);
        break;
      case '/':
        play = true;
        noteLength = kWholeNote;
        break;
      default:
        break;
    }
    if (play) playTone(static_cast<std::uint16_t>(frequency), static_cast<std::uint16_t>(duration));
  }
}

void playTune(int number) {
  if (number < 1 || number > 4) return;
  const auto& tunes = Settings.colourMode == 1 ? kColourTunes : kMonoTunes;
  playMusicString(tunes[static_cast<std::size_t>(number - 1)]);
}

}  // namespace kwizzo
