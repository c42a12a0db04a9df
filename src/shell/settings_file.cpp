/*
 * Holds the settings and the high score in memory and converts them to and from their files. The
 * settings record has no separators: fields are told apart by width alone, so reader and writer
 * must agree on order and widths. The drive helpers keep each drive string zero-terminated and
 * build file paths from it.
 */
#include "shell/settings_file.h"

#include <cstring>

#include "pc/c_stdio.h"
#include "pc/dos_file.h"

namespace kwizzo {

SettingsRecord Settings;
std::int16_t HighScore = 0;

// The search stops after two characters, so it stays inside the array even without a terminating
// zero.
std::string_view driveText(const DriveString& drive) {
  return {drive.data(), ::strnlen(drive.data(), drive.size() - 1)};
}

void setDrive(DriveString& drive, std::string_view text) {
  drive.fill('\0');
  text.copy(drive.data(), drive.size() - 1);
}

// The text is compared exactly, so a floppy drive must be stored as a capital letter and a colon.
// Two drives of C: need no swap.
bool needsDiskSwap() {
  const std::string_view game = driveText(Settings.gameDrive);
  return game == driveText(Settings.questionDrive) && (game == "A:" || game == "B:");
}

// Paths are cut to 19 characters; B: with Category.A needs 12.
std::string drivePath(const DriveString& drive, std::string_view fileName) {
  std::string path(driveText(drive));
  path += fileName;
  return path.substr(0, 19);
}

void readSettings(pc::DosFile& file) {
  for (std::uint16_t& key : Settings.answerKeys) {
    const auto value = pc::scanUnsigned(file, 3);
    if (!value) return;
    key = static_cast<std::uint16_t>(*value);
  }
  for (std::int16_t* flag :
       {&Settings.hasMono, &Settings.hasColour, &Settings.colourMode, &Settings.soundOn}) {
    const auto value = pc::scanSigned(file, 1);
    if (!value) return;
    *flag = static_cast<std::int16_t>(*value);
  }
  for (DriveString* drive : {&Settings.gameDrive, &Settings.questionDrive}) {
    const auto value = pc::scanWord(file, 2);
    if (!value) return;
    setDrive(*drive, *value);
  }
}

void writeSettings(pc::DosFile& file) {
  const auto& s = Settings;
  // Keys 65 to 68, flags 1, 0, 0, 1 and drives A: and B: give 0650660670681001A:B:. The widths are
  // minimums, so a key code above 999 would shift all later fields.
  file.write(pc::cFormat("%03u%03u%03u%03u%1d%1d%1d%1d%2s%2s", s.answerKeys[0], s.answerKeys[1],
                         s.answerKeys[2], s.answerKeys[3], s.hasMono, s.hasColour, s.colourMode,
                         s.soundOn, s.gameDrive.data(), s.questionDrive.data()));
}

void readHighScore(pc::DosFile& file) {
  // Without a number in the file HighScore keeps its value.
  if (const auto value = pc::scanSigned(file, 2)) HighScore = static_cast<std::int16_t>(*value);
}

void writeHighScore(pc::DosFile& file) { file.write(pc::cFormat("%02d", HighScore)); }

}  // namespace kwizzo
