#include "pc/dos_services.h"

#include <system_error>

#include "pc/critical_error.h"
#include "pc/machine.h"

namespace pc {

namespace {

DiskError saveErrorOf(const DosFile& file, const SaveResult& saved) {
  DiskError error;
  error.kind = isWriteProtectError(saved.error) ? DiskError::Kind::WriteProtect : DiskError::Kind::WriteFault;
  error.drive = file.drive();
  error.name = file.dosName();
  error.hostPath = file.hostPath();
  error.errorNumber = saved.error;
  error.cause = std::system_category().message(saved.error);
  return error;
}

DiskError readErrorOf(const ReadFailure& failure) {
  DiskError error;
  error.kind = DiskError::Kind::ReadFault;
  error.drive = failure.drive;
  error.name = failure.name;
  error.hostPath = failure.hostPath;
  error.errorNumber = failure.error;
  error.cause = std::system_category().message(failure.error);
  return error;
}

// The program ends at once, on a text screen, and nothing more is saved.
[[noreturn]] void endAtOnce(Machine& m, int status) {
  m.dos().abandonAll();
  if (modeInfo(m.video().mode()).graphics) m.video().setMode(2);
  throw ProgramExit{status};
}

// DOS's prompt for a disk that failed; the host hears of the answer, and
// Abort ends the program here.
DiskError::Choice askThePlayer(Machine& m, DiskError error) {
  error.choice = askAbortRetryFail(m, error);
  if (m.observer() != nullptr) m.observer()->diskError(m, error);
  if (error.choice == DiskError::Choice::Abort) endAtOnce(m, kCriticalErrorAbortStatus);
  return error.choice;
}

}  // namespace

DosFile* dosOpen(std::string_view name, std::string_view mode) {
  Machine& m = machine();
  DosFile* file = m.dos().open(name, mode);
  while (file == nullptr && m.dos().readFailure()) {
    if (askThePlayer(m, readErrorOf(*m.dos().readFailure())) == DiskError::Choice::Fail) break;
    file = m.dos().open(name, mode);
  }
  if (m.observer() != nullptr) m.observer()->fileOpened(m, name, mode, file != nullptr);
  return file;
}

bool dosClose(DosFile* file) {
  Machine& m = machine();
  while (true) {
    const SaveResult saved = m.dos().close(file);
    if (saved) return true;
    if (askThePlayer(m, saveErrorOf(*file, saved)) == DiskError::Choice::Fail) {
      m.dos().discard(file);
      return false;
    }
  }
}

int dosLastError() {
  const auto& failure = machine().dos().lastOpenFailure();
  if (!failure) return 0;
  switch (failure->cause) {
    case OpenFailure::Cause::NotAName: return kDosPathNotFound;
    case OpenFailure::Cause::NoDisk: return kDosInvalidDrive;
    case OpenFailure::Cause::Missing:
    case OpenFailure::Cause::NotAFile: return kDosFileNotFound;
    case OpenFailure::Cause::TooLarge:
    case OpenFailure::Cause::ReadOnly: return kDosAccessDenied;
    // dosOpen asks about every read failure: the open failed because the
    // player answered Fail.
    case OpenFailure::Cause::ReadError: return kDosFailedAtCriticalError;
  }
  return 0;
}

void dosCloseAll() {
  while (DosFile* file = machine().dos().firstOpen()) dosClose(file);
}

void dosWriteStdout(std::string_view text) {
  Machine& m = machine();
  if (m.observer() != nullptr) m.observer()->standardOutput(m, text);
  // Standard output is a text-mode device: a line feed goes out as CR LF.
  for (const char c : text) {
    if (c == '\n') m.video().teletype('\r');
    m.video().teletype(static_cast<std::uint8_t>(c));
  }
}

void dosExit(int status) {
  dosCloseAll();
  throw ProgramExit{status};
}

void dosCtrlBreak() { endAtOnce(machine(), kCtrlBreakStatus); }

}  // namespace pc
