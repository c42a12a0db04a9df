#include "pc/dos_services.h"

#include "pc/machine.h"

namespace pc {

DosFile* dosOpen(std::string_view name, std::string_view mode) {
  Machine& m = machine();
  DosFile* file = m.dos().open(name, mode);
  if (m.observer() != nullptr) m.observer()->fileOpened(m, name, mode, file != nullptr);
  return file;
}

void dosClose(DosFile* file) { machine().dos().close(file); }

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
  machine().dos().closeAll();
  throw ProgramExit{status};
}

void dosCtrlBreak() {
  Machine& m = machine();
  m.dos().abandonAll();
  if (modeInfo(m.video().mode()).graphics) m.video().setMode(2);
  throw ProgramExit{kCtrlBreakStatus};
}

}  // namespace pc
