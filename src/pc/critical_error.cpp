/*
 * Puts DOS's disk error prompt on the emulated screen, waits for an answer and words the failure
 * for the screen and the log. askAbortRetryFail copies the display memory and cursor first, types
 * the message, empties the keyboard and then reads keys until one counts. The snapshot must come
 * before the first character, because typing changes both the memory and the cursor that Retry and
 * Fail put back.
 */
#include "pc/critical_error.h"

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "pc/xt_keyboard.h"

namespace pc {

namespace {

// What the prompt writes on: the memory of the adapter the BIOS drives and
// the cursor of the page on view.
struct ScreenSnapshot {
  // A full copy, not a reference: the adapter's own memory changes under the prompt.
  std::vector<std::uint8_t> memory;
  std::uint8_t page = 0;
  CursorPosition cursor;
};

ScreenSnapshot takeSnapshot(VideoBios& video) {
  return {video.adapter().memory(), video.activePage(), video.cursor(video.activePage())};
}

void restoreSnapshot(VideoBios& video, const ScreenSnapshot& snapshot) {
  Adapter& adapter = video.adapter();
  // Going through write keeps the adapter's change count right: bytes the prompt left alone do not
  // move it.
  for (std::size_t i = 0; i < snapshot.memory.size(); ++i) adapter.write(i, snapshot.memory[i]);
  video.setCursor(snapshot.cursor.row, snapshot.cursor.column, snapshot.page);
}

void teletype(VideoBios& video, std::string_view text) {
  for (const char c : text) video.teletype(static_cast<std::uint8_t>(c));
}

}  // namespace

bool isWriteProtectError(int errorNumber) {
  return errorNumber == EROFS || errorNumber == EACCES || errorNumber == EPERM;
}

std::string criticalErrorMessage(const DiskError& error) {
  switch (error.kind) {
    case DiskError::Kind::WriteProtect: return std::string("Write protect error writing drive ") + error.drive;
    case DiskError::Kind::WriteFault: return std::string("Write fault error writing drive ") + error.drive;
    // A read fault leaves the switch for the return below, which also serves a kind without a
    // case.
    case DiskError::Kind::ReadFault: break;
  }
  return std::string("Read fault error reading drive ") + error.drive;
}

std::string describeDiskError(const DiskError& error) {
  const bool reading = error.kind == DiskError::Kind::ReadFault;
  // Indexed by the numeric value of the choice, so the order here must follow that of
  // DiskError::Choice.
  const char* const choices[] = {"Abort: the program ended", "Retry",
                                 reading ? "Fail: the program went on as if the file could not be opened"
                                         : "Fail: the program went on without the save"};
  return (reading ? "could not read " : "could not save ") + std::string(1, error.drive) + ":" + error.name +
         " (" + error.hostPath.string() + "): " + error.cause + "; DOS showed \"" + criticalErrorMessage(error) +
         "\" and the player chose " + choices[static_cast<int>(error.choice)];
}

DiskError::Choice askAbortRetryFail(Machine& machine, const DiskError& error) {
  VideoBios& video = machine.video();
  const ScreenSnapshot before = takeSnapshot(video);
  teletype(video, "\r\n" + criticalErrorMessage(error) + "\r\nAbort, Retry, Fail?");
  // Keys typed before the prompt are no answer to it.
  while (!machine.keyboard().empty()) machine.keyboard().pop();
  // The destructor takes the prompt's announcement back however the function is left, even by an
  // exception while waiting for a key.
  struct Waiting {
    Machine& machine;
    ~Waiting() { machine.setWaitingPrompt({}); }
  } waiting{machine};
  machine.setWaitingPrompt(criticalErrorMessage(error));
  DiskError::Choice choice = DiskError::Choice::Abort;
  std::string echo;
  // An unrecognised key leaves echo empty, and that alone keeps the loop waiting.
  while (echo.empty()) {
    const std::uint16_t word = machine.readKeyWord();
    const char c = static_cast<char>(word & 0xFF);
    // Ctrl-Break and A set no choice: it is already Abort from the start.
    if (word == kCtrlBreakWord) {
      echo = "^C";
    } else if (c == 'a' || c == 'A') {
      echo = c;
    } else if (c == 'r' || c == 'R') {
      choice = DiskError::Choice::Retry;
      echo = c;
    } else if (c == 'f' || c == 'F') {
      choice = DiskError::Choice::Fail;
      echo = c;
    }
  }
  teletype(video, echo + "\r\n");
  // After Abort the prompt and its answer stay on the screen.
  if (choice != DiskError::Choice::Abort) restoreSnapshot(video, before);
  return choice;
}

}  // namespace pc
