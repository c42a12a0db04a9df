#include "host/script/run_script.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "host/audio/speaker_renderer.h"
#include "host/run_game.h"
#include "host/script/script_host.h"

namespace host {

namespace {

int usageError(const std::string& message) {
  std::cerr << "kwizzo: " << message << "\nTry 'kwizzo --help' for more information.\n";
  return kUsageError;
}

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

}  // namespace

int runScript(const pc::MachineConfig& config, std::vector<KeyEvent> events, std::ostream* trace, WavWriter* wav,
              std::optional<std::filesystem::path> shots) {
  pc::Machine machine(config);
  ScriptHost script(std::move(events), trace, wav, std::move(shots));
  const pc::RunResult result = runGame(machine, script, &script);
  return script.finish(machine, result);
}

int runScriptHost(const Options& options, const pc::MachineConfig& config) {
  std::string keysText;
  if (!readAll(*options.keysFile, keysText)) {
    return usageError("cannot read keys file '" + *options.keysFile + "'");
  }
  KeysFile keys = parseKeysFile(keysText);
  if (!keys.error.empty()) {
    std::cerr << "kwizzo: keys file " << *options.keysFile << ", " << keys.error << '\n';
    return kUsageError;
  }

  std::ofstream traceFile;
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
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> wavFile(nullptr, &std::fclose);
  std::unique_ptr<WavWriter> wav;
  if (options.wavFile) {
    std::FILE* file = *options.wavFile == "-" ? stdout : std::fopen(options.wavFile->c_str(), "wb");
    if (file == nullptr) return usageError("cannot write WAV file '" + *options.wavFile + "'");
    if (file != stdout) wavFile.reset(file);
    wav = std::make_unique<WavWriter>(file, SpeakerRenderer::kSampleRate);
  }

  const int status = runScript(config, std::move(keys.events), trace, wav.get(), options.shotsDir);
  if (wav && !wav->finish()) std::cerr << "kwizzo: could not write the WAV file\n";
  if (trace != nullptr && !trace->good()) std::cerr << "kwizzo: could not write the trace\n";
  return status;
}

}  // namespace host
