/*
 * Turns a run that ended on a file it could not open into one line for the player. reportEnd asks
 * explainEnd whether the end calls for a line; explainEnd filters by exit status, takes the last
 * failed open from the machine's DOS and hands it to explainOpenFailure, which picks the wording
 * by cause. The same text then goes to standard error and to the log. File names and folders pass
 * through quote, so control bytes in them cannot act on the terminal.
 */
#include "host/end_report.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "host/log.h"
#include "host/quote.h"
#include "pc/dos_services.h"

namespace host {

namespace {

// Names the drive exactly once: the text "B:X.DAT" stays as it is, while "X.DAT" on drive A
// becomes "A:X.DAT".
std::string driveAndName(const pc::OpenFailure& failure) {
  const std::string text = failure.text;
  if (text.size() >= 2 && text[1] == ':') return text;
  return std::string(1, failure.drive) + ":" + text;
}

// Starts with a blank so that callers can append it straight after a word; with no folder known it
// adds nothing.
std::string folderOf(const pc::OpenFailure& failure) {
  return failure.folder ? " (the folder " + quote(failure.folder->string()) + ")" : std::string();
}

// What the player can do about a disk that could not be read, by the host's cause.
std::string whatToDoAfterReadError(int error) {
  // The caller puts strerror's text for the same number in front, so an error that falls to the
  // default is still named.
  switch (error) {
    case EACCES:
    case EPERM: return "no permission to read it or its folder: allow reading with chmod u+r";
    case EIO: return "the disk itself failed: copy what can still be read to a sound disk and mount that";
    case ENOMEM:
    case ENFILE:
    case EMFILE: return "the computer ran short of memory or open files: close other programs and start again";
    default: return "check the disk, then start again";
  }
}

}  // namespace

std::string explainOpenFailure(const pc::OpenFailure& failure) {
  using Cause = pc::OpenFailure::Cause;
  const std::string name = quote(driveAndName(failure));
  const std::string drive = std::string(1, failure.drive) + ":";
  switch (failure.cause) {
    case Cause::NotAName:
      return "the game asked for " + quote(failure.text) +
             ", which is no file name (its settings in qg.dat may be damaged: press R at the title to set them again, "
             "or delete qg.dat)";
    case Cause::NoDisk:
      return "the game could not open " + name + ": there is no disk in drive " + drive + " (mount a folder with --drive " +
             std::string(1, failure.drive) + "=DIR, or choose other drives with R at the title)";
    case Cause::Missing:
      return "the game could not open " + name + ": there is no such file on drive " + drive + folderOf(failure) +
             " (put the file there, or mount the disk that has it)";
    case Cause::NotAFile:
      return "the game could not open " + name + ": on drive " + drive + folderOf(failure) +
             " it is a link or a folder, which the game does not follow (put the file itself there)";
    case Cause::TooLarge:
      return "the game could not open " + name + " on drive " + drive + folderOf(failure) +
             ": it is larger than 64 MiB, which no file of the game is (it is some other file: put the game's own "
             "file there)";
    case Cause::ReadOnly:
      return "the game could not open " + name + " on drive " + drive + folderOf(failure) +
             ": no permission to write it (the game writes its banks and settings back; allow writing with chmod u+w)";
    case Cause::ReadError:
      return "the game could not open " + name + " on drive " + drive + folderOf(failure) + ": " +
             std::strerror(failure.error) + " (" + whatToDoAfterReadError(failure.error) + ")";
  }
  // Reached only when the cause matches no case; leaving out a default label lets a compiler warn
  // about an enumerator that has none.
  return "the game could not open " + name;
}

std::optional<std::string> explainEnd(pc::Machine& machine, const pc::RunResult& result) {
  // A normal end, Ctrl-Break and an abort after a critical error get no line, even when an open
  // failed earlier in the run.
  if (!result.programEnded || result.status == 0 || result.status == pc::kCtrlBreakStatus ||
      result.status == pc::kCriticalErrorAbortStatus) {
    return std::nullopt;
  }
  const auto& failure = machine.dos().lastOpenFailure();
  if (!failure) return std::nullopt;
  return explainOpenFailure(*failure);
}

void reportEnd(pc::Machine& machine, const pc::RunResult& result) {
  if (const auto line = explainEnd(machine, result)) {
    std::cerr << "kwizzo: " << *line << '\n';
    logLine(*line);
  }
}

}  // namespace host
