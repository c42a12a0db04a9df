// kwizzo: the quiz game on its virtual PC, in one of the hosts.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "host/audio/speaker_audio.h"
#include "host/audio/speaker_renderer.h"
#include "host/audio/wav_writer.h"
#include "host/disks.h"
#include "host/options.h"
#include "host/script/keys_file.h"
#include "host/log.h"
#include "host/script/run_script.h"
#include "host/terminal/terminal_host.h"
#include "shell/program_flow.h"

#ifndef KWIZZO_VERSION
// Used only when the build does not define the version itself.
#define KWIZZO_VERSION "0.0.0"
#endif

namespace {

constexpr int kUsageError = 2;

// Returns the status so that a caller can report and leave in one statement.
int usageError(const std::string& message) {
  std::cerr << "kwizzo: " << message << "\nTry 'kwizzo --help' for more information.\n";
  return kUsageError;
}

// The name "-" reads standard input up to its end. An empty file succeeds with empty text; a file
// that cannot be opened leaves `text` as it was.
bool readAll(const std::string& name, std::string& text) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Needs options.keysFile to hold a value. The keys are read and parsed before any output is
// opened, because opening the trace or WAV file cuts it to nothing: a bad keys file leaves earlier
// results alone.
int runScriptHost(const host::Options& options, const pc::MachineConfig& config) {
  std::string keysText;
  if (!readAll(*options.keysFile, keysText)) {
    return usageError("cannot read keys file '" + *options.keysFile + "'");
  }
  host::KeysFile keys = host::parseKeysFile(keysText);
  if (!keys.error.empty()) {
    std::cerr << "kwizzo: keys file " << *options.keysFile << ", " << keys.error << '\n';
    return kUsageError;
  }

  std::ofstream traceFile;
  // Stays null when no trace was asked for; otherwise it points at std::cout or at traceFile,
  // which must therefore outlive the run.
  std::ostream* trace = nullptr;
  if (options.traceFile) {
    if (*options.traceFile == "-") {
      trace = &std::cout;
    } else {
      traceFile.open(*options.traceFile, std::ios::binary | std::ios::trunc);
      if (!traceFile) return usageError("cannot write trace file '" + *options.traceFile + "'");
      trace = &traceFile;
    }
  }
  // Declared before `wav` because locals go in reverse order: the writer is destroyed while its
  // file is still open, and the file is closed after it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> wavFile(nullptr, &std::fclose);
  std::unique_ptr<host::WavWriter> wav;
  if (options.wavFile) {
    std::FILE* file = *options.wavFile == "-" ? stdout : std::fopen(options.wavFile->c_str(), "wb");
    if (file == nullptr) return usageError("cannot write WAV file '" + *options.wavFile + "'");
    // Only a file opened here is owned and closed; standard output is left to the process.
    if (file != stdout) wavFile.reset(file);
    wav = std::make_unique<host::WavWriter>(file, host::SpeakerRenderer::kSampleRate);
  }

  const int status = host::runScript(config, std::move(keys.events), trace, wav.get(), options.shotsDir);
  if (wav && !wav->finish()) std::cerr << "kwizzo: could not write the WAV file\n";
  if (trace != nullptr && !trace->good()) std::cerr << "kwizzo: could not write the trace\n";
  return status;
}

// Opens the terminal first, while standard error still reaches the player, then silences it for
// the time the game has the screen. The audio and the terminal are declared before the host that
// points to them, so they outlive it.
int runTerminalHost(const pc::MachineConfig& config) {
  host::TerminalIo terminal;
  std::string error;
  if (!terminal.open(error)) {
    std::cerr << "kwizzo: " << error << "\n";
    return kUsageError;
  }
  // Libraries may complain on standard error; that would spoil the screen.
  const int savedError = ::dup(STDERR_FILENO);
  if (const int log = ::open("/dev/null", O_WRONLY); log >= 0) {
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
  host::SpeakerAudio audio;
  const bool sound = audio.open(error);
  // Goes to the log because standard error leads to /dev/null by now; a missing audio device does
  // not stop the game.
  if (!sound) host::logLine("no audio device (" + error + "): the game runs silent");
  pc::Machine machine(config);
  host::TerminalHost terminalHost(terminal, sound ? &audio : nullptr);
  kwizzo::clearProgramMemory();
  const pc::RunResult result = pc::runProgram(machine, terminalHost, kwizzo::kwizzoMain);
  const int status = terminalHost.finish(machine, result);
  // Closed before standard error comes back, so that anything the audio libraries print while
  // closing stays off the terminal too.
  audio.close();
  // A negative value means the descriptor could not be duplicated, and there is nothing to put
  // back.
  if (savedError >= 0) {
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const host::ParsedOptions parsed = host::parseOptions(arguments);
  if (!parsed.error.empty()) return usageError(parsed.error);
  const host::Options& options = parsed.options;
  if (options.help) {
    std::cout << host::kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "kwizzo " << KWIZZO_VERSION << '\n';
    return 0;
  }

  // Must live until the host has returned: it holds the folder locks, and its end removes a
  // temporary set of disks. The machine's configuration below takes only the drives from it, not
  // the locks.
  const host::DiskSetup disks = host::prepareDisks(options);
  if (!disks.error.empty()) {
    std::cerr << "kwizzo: " << disks.error << '\n';
    return 1;
  }
  pc::MachineConfig config;
  config.monoAdapter = options.monoAdapter;
  config.colourAdapter = options.colourAdapter;
  config.drives = disks.drives;
  config.currentDrive = options.currentDrive;

  // Set before either host starts, since logLine drops lines while the path is empty and reads it
  // on the audio thread as well.
  host::setLogFile(options.logFile.value_or(host::defaultLogFile()));
  if (options.host == host::HostKind::Script) return runScriptHost(options, config);
  if (options.host == host::HostKind::Window) {
    std::cerr << "kwizzo: this build has no window host; try --host terminal\n";
    return kUsageError;
  }
  // Checked only when no host was named: with --host terminal the run goes on, and TerminalIo
  // reports what it cannot open. Both ends must be terminals, so piping just the output is enough
  // to be refused here.
  if (options.host == host::HostKind::Default && (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))) {
    std::cerr << "kwizzo: no terminal to play in; to run headless: kwizzo --keys FILE --trace -\n";
    return kUsageError;
  }
  return runTerminalHost(config);
}
