/*
 * Runs the game headless from a keys file and turns the outcome into an exit status. runScriptHost
 * reads and parses the keys before it makes the shots folder or opens the trace and WAV files, so
 * a bad keys file leaves earlier output untouched. runScript then builds a new machine and script
 * host, runs the game and lets the host finish its records. Back in runScriptHost the WAV file and
 * then the trace are closed and checked, and a failure there replaces the status of the game. The
 * streams belong to runScriptHost; runScript only borrows them.
 */
#include "host/script/run_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "host/audio/speaker_renderer.h"
#include "host/end_report.h"
#include "host/exit_status.h"
#include "host/quote.h"
#include "host/run_game.h"
#include "host/script/script_host.h"

namespace host {

namespace {

int usageError(const std::string& message) {
  std::cerr << "kwizzo: " << message << "\nTry 'kwizzo --help' for more information.\n";
  return kUsageError;
}

// A keys file is a few lines a screen; anything this long is no keys file.
constexpr std::size_t kLongestKeysFile = 16u << 20;

// Reads a keys file ("-": standard input), an error message when it cannot.
std::string readKeysFile(const std::string& name, std::string& text) {
  int fd = STDIN_FILENO;
  if (name != "-") {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot read keys file " + quote(name) + ": " + std::strerror(errno);
    // The open descriptor is examined, not the path, so what is tested here is what gets read
    // below.
    struct stat info {};
    // A folder or a device (/dev/zero) is no keys file; a pipe may be.
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
      ::close(fd);
      return "keys file " + quote(name) + " is not a file";
    }
  }
  std::string error;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal can interrupt a read before any data arrives; that is no error, and the read is
      // tried again.
      if (errno == EINTR) continue;
      error = "cannot read keys file " + quote(name) + ": " + std::strerror(errno);
      break;
    }
    // Tested before the append, so text never grows past the limit. A file of exactly 16 MiB still
    // passes.
    if (text.size() + static_cast<std::size_t>(n) > kLongestKeysFile) {
      error = "keys file " + quote(name) + " is longer than 16 MiB";
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // Standard input was not opened here, so it is left open.
  if (fd != STDIN_FILENO) ::close(fd);
  // A byte-order mark some editors put at the start says nothing.
  if (error.empty() && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return error;
}

}  // namespace

int runScript(const pc::MachineConfig& config, std::vector<KeyEvent> events, std::ostream* trace, WavWriter* wav,
              std::optional<std::filesystem::path> shots) {
  pc::Machine machine(config);
  ScriptHost script(std::move(events), trace, wav, std::move(shots));
  // The script host is passed twice: as the machine's host, which supplies keys, and as the
  // observer that records what happens.
  const pc::RunResult result = runGame(machine, script, &script);
  reportEnd(machine, result);
  // Must come before shotFailure is looked at, since finish may write one more picture and that
  // one can fail too.
  const int status = script.finish(machine, result);
  // A picture asked for and not written is a failed run, whatever the game did.
  if (!script.shotFailure().empty()) {
    std::cerr << "kwizzo: could not write the screen picture " << script.shotFailure() << '\n';
    return kUsageError;
  }
  return status;
}

namespace {

// The message to show, or an empty string when the folder name will do.
std::string checkShots(const std::string& folder) { return folder.empty() ? "--shots needs a folder" : ""; }

constexpr std::array kScriptOptions = {
    HostOption{"keys", "FILE", "run headless from a keys file (- for standard input)", nullptr, true},
    HostOption{"trace", "FILE", "write the trace as JSON Lines (- for standard output)"},
    HostOption{"wav", "FILE", "write the speaker's sound as a WAV file"},
    HostOption{"shots", "DIR", "write each screen of the trace as a PNG in DIR", &checkShots},
};

}  // namespace

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets other files see this row.
const HostEntry kScriptHost = {"script", kScriptOptions, nullptr, &runScriptHost, true, "keys"};

int runScriptHost(const HostSettings& settings, const pc::MachineConfig& config) {
  // Without --keys the script comes from standard input, as with "-".
  const std::string keysName = settings.get("keys").value_or("-");
  const std::optional<std::string> traceName = settings.get("trace");
  const std::optional<std::string> wavName = settings.get("wav");
  std::optional<std::filesystem::path> shotsDir;
  if (const auto shots = settings.get("shots")) shotsDir = *shots;
  std::string keysText;
  if (const std::string error = readKeysFile(keysName, keysText); !error.empty()) {
    return usageError(error);
  }
  KeysFile keys = parseKeysFile(keysText);
  if (!keys.error.empty()) {
    std::cerr << "kwizzo: keys file " << quote(keysName) << ", " << keys.error << '\n';
    return kUsageError;
  }
  if (shotsDir) {
    std::error_code error;
    std::filesystem::create_directories(*shotsDir, error);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code and by what is there afterwards.
    if (error || !std::filesystem::is_directory(*shotsDir)) {
      return usageError("cannot make the folder for --shots " + quote(shotsDir->string()));
    }
  }

  std::ofstream traceFile;
  std::ostream* trace = nullptr;
  if (traceName) {
    if (*traceName == "-") {
      // traceFile stays closed in this case, which is how the end of the function knows not to
      // close anything.
      trace = &std::cout;
    } else {
      traceFile.open(*traceName, std::ios::binary | std::ios::trunc);
      if (!traceFile) return usageError("cannot write trace file " + quote(*traceName));
      trace = &traceFile;
    }
  }
  // Owns only a file opened below, so each early return closes it; stdout is never put in here.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> wavFile(nullptr, &std::fclose);
  std::unique_ptr<WavWriter> wav;
  if (wavName) {
    std::FILE* file = *wavName == "-" ? stdout : std::fopen(wavName->c_str(), "wb");
    if (file == nullptr) return usageError("cannot write WAV file " + quote(*wavName));
    if (file != stdout) wavFile.reset(file);
    wav = std::make_unique<WavWriter>(file, SpeakerRenderer::kSampleRate);
  }

  int status = runScript(config, std::move(keys.events), trace, wav.get(), shotsDir);
  // What was asked for and not written is a failed run, whatever the game did.
  if (wav) {
    bool written = wav->finish();
    int error = wav->error();
    // release comes first so that the pointer does not close the file a second time. written is
    // tested last so that the file is closed even after a failed finish, whose error is then kept
    // in place of a later one from fclose.
    if (wavFile && std::fclose(wavFile.release()) != 0 && written) {
      written = false;
      error = errno;
    }
    if (!written) {
      std::cerr << "kwizzo: could not write the WAV file " << quote(*wavName)
                << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
      status = kUsageError;
    }
  }
  bool traceWritten = true;
  if (trace != nullptr) {
    // Text still in the buffer has not met the disk yet. Flushing first lets good() see a failure
    // such as a full disk, and closing the file gives a last chance to report one.
    trace->flush();
    traceWritten = trace->good();
    if (traceFile.is_open()) {
      traceFile.close();
      traceWritten = traceWritten && !traceFile.fail();
    }
  }
  if (!traceWritten) {
    std::cerr << "kwizzo: could not write the trace " << quote(*traceName) << '\n';
    status = kUsageError;
  }
  return status;
}

}  // namespace host
