#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
class DosFile;
}

namespace kwizzo {

// A drive string: at most 2 characters and the terminating zero.
using DriveString = std::array<char, 3>;
std::string_view driveText(const DriveString& drive);
void setDrive(DriveString& drive, std::string_view text);

// The persisted settings, in the order qg.dat stores them.
struct SettingsRecord {
  std::array<std::uint16_t, 4> answerKeys{};  // key codes answering A, B, C and D
  std::int16_t hasMono = 0;
  std::int16_t hasColour = 0;
  std::int16_t colourMode = 0;
  std::int16_t soundOn = 0;
  DriveString gameDrive{};
  DriveString questionDrive{};
};

extern SettingsRecord Settings;
extern std::int16_t HighScore;  // the best quiz score, 0 to 99

// The game disk and the question disk take turns in one floppy drive.
bool needsDiskSwap();

// The drive string followed by the file name (a bare name for an empty drive).
std::string drivePath(const DriveString& drive, std::string_view fileName);

// qg.dat: "%03u%03u%03u%03u%1d%1d%1d%1d%2s%2s". Reading stops at the first
// field that does not match; the fields after it keep their values.
void readSettings(pc::DosFile& file);
void writeSettings(pc::DosFile& file);
// hiscore.dat: written with "%02d", read with "%2d".
void readHighScore(pc::DosFile& file);
void writeHighScore(pc::DosFile& file);

}  // namespace kwizzo
