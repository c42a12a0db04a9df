#include "pc/dos_services.h"

#include <system_error>

#include "pc/critical_error.h"
#include "pc/machine.h"

namespace pc {

namespace {

DiskError diskErrorOf(const DosFile& file, const SaveResult& saved) {
  DiskError error;
  error.drive = file.drive();
  error.name = file.dosName();
  error.hostPath = file.hostPath();
  error.errorNumber = saved.error;
  error.writeProtect = isWriteProtectError(saved.error);
  error.cause = std::system_category().message(saved.error);
  return error;
}

// The program ends at once, on a text screen, and nothing more is saved.
[[noreturn]] void endAtOnce(Machine& m, int status) {
  m.dos().abandonAll();
  if (modeInfo(m.video().mode()).graphics) m.video().setMode(2);
  throw ProgramExit{status};
}

}  // namespace

DosFile* dosOpen(std::string_view name, std::string_view mode) {
  Machine& m = machine();
  DosFile* file = m.dos().open(name, mode);
  if (m.host() != nullptr) m.host()->fileOpened(m, name, mode, file != nullptr);
  return file;
}

bool dosClose(DosFile* file) {
  Machine& m = machine();
  while (true) {
    const SaveResult saved = m.dos().close(file);
    if (saved) return true;
    DiskError error = diskErrorOf(*file, saved);
    error.choice = askAbortRetryFail(m, error);
    if (m.host() != nullptr) m.host()->diskError(m, error);
    switch (error.choice) {
      case DiskError::Choice::Retry:
        break;
      case DiskError::Choice::Fail:
        m.dos().discard(file);
        return false;
      case DiskError::Choice::Abort:
        endAtOnce(m, kCriticalErrorAbortStatus);
    }
  }
}

void dosCloseAll() {
  while (DosFile* file = machine().dos().firstOpen()) dosClose(file);
}

void dosWriteStdout(std::string_view text) {
  Machine& m = machine();
  if (m.host() != nullptr) m.host()->standardOutput(m, text);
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
