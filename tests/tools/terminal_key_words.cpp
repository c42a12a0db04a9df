// The terminal host's keyboard without the game, for the keyboard tests in a
// pseudo-terminal or a real terminal: it takes the terminal as the game does
// (raw mode, the keyboard protocol asked for where the terminal has it) and
// writes the BIOS word of each key the host gives as "key SSCC" on a line of
// its own (Ctrl-Break is 0000), on the terminal and, when a file is named, at
// the end of it, until the terminal goes away or a signal ends it. The host's
// log goes to the second file named.
#include <cstdio>
#include <fstream>
#include <string>

#include "host/log.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/picture_choice.h"

int main(int argc, char** argv) {
  std::ofstream words;
  if (argc > 1) words.open(argv[1], std::ios::app);
  if (argc > 2) host::setLogFile(argv[2]);
  host::TerminalIo terminal;
  std::string error;
  if (!terminal.open(error)) {
    std::fprintf(stderr, "terminal_key_words: %s\n", error.c_str());
    return 2;
  }
  host::TerminalSettings settings;
  settings.environment = host::TerminalEnvironment::fromProcess();
  host::TerminalHost keys(terminal, settings);
  for (;;) {
    for (const host::HostEvent& event : keys.waitForInput(host::WallClock::now() + std::chrono::hours(1))) {
      char line[32] = "";
      switch (event.kind) {
        case host::HostEvent::Kind::Key: std::snprintf(line, sizeof line, "key %04X\r\n", event.word); break;
        case host::HostEvent::Kind::CtrlBreak: std::snprintf(line, sizeof line, "key 0000\r\n"); break;
        case host::HostEvent::Kind::Suspend: keys.suspend(); break;
        case host::HostEvent::Kind::Closed: keys.close(); return 0;
        default: break;
      }
      terminal.write(line);
      if (words.is_open() && line[0] != '\0') words << line << std::flush;
    }
  }
}
