// How long the script host takes, in real time, for scripted games.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bank_format.h"
#include "host/script/keys_file.h"
#include "host/script/run_script.h"

namespace {

namespace fs = std::filesystem;

// A game disk and a question disk with 100 questions in each bank.
struct Disks {
  Disks() {
    std::string pattern = (fs::temp_directory_path() / "kwizzo-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    fs::create_directories(root / "game");
    fs::create_directories(root / "questions");
  }
  ~Disks() { fs::remove_all(root); }

  void reset() const {
    std::ofstream(root / "game" / "qg.dat") << "0970980991001000A:B:";
    std::ofstream(root / "game" / "hiscore.dat") << "00";
    for (int category = 1; category <= 4; ++category) {
      bank::Bank b;
      b.title = "Bench";
      for (int i = 0; i < 100; ++i) {
        bank::Record r;
        r.line1 = "Question " + std::to_string(i);
        r.line2 = "of the benchmark";
        r.answers = {"One", "Two", "Three", "Four"};
        r.right = 1 + i % 4;
        b.records.push_back(r);
      }
      const auto bytes = bank::encodeBank(b);
      std::ofstream(root / "questions" / ("CATEGORY." + std::string(1, static_cast<char>('A' + category - 1))),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }

  fs::path root;
};

// Every question answered right at its fifth countdown step (sound off, Novice).
std::string quizKeys(int quiz) {
  std::string keys = "n\nSpace\n";
  for (int i = 0; i < 20; ++i) {
    keys += "+1221.5 ";
    keys += static_cast<char>('a' + (quiz * 20 + i) % 4);
    keys += "\nSpace\n";
  }
  return keys + "Space\n";  // the score screen
}

void runGame(benchmark::State& state, const std::string& keysText) {
  const Disks disks;
  pc::MachineConfig config;
  config.colourAdapter = false;
  config.drives[0] = disks.root / "game";
  config.drives[1] = disks.root / "questions";
  std::size_t traceBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    disks.reset();
    auto events = host::parseKeysFile(keysText).events;
    state.ResumeTiming();
    std::ostringstream trace;
    const int status = host::runScript(config, std::move(events), &trace);
    traceBytes = trace.str().size();
    if (status != 0 || trace.str().find("{\"ev\":\"exit\"") == std::string::npos) {
      state.SkipWithError("the scripted game did not run to its end");
      break;
    }
  }
  state.counters["trace_bytes"] = static_cast<double>(traceBytes);
}

void BM_ScriptedQuiz(benchmark::State& state) {
  runGame(state, "Space\nSpace\nn\n1\n" + quizKeys(0) + "End\nSpace\n");
}

void BM_GameOfThreeQuizzes(benchmark::State& state) {
  runGame(state, "Space\nSpace\nn\n1\n" + quizKeys(0) + "Space\n" + quizKeys(1) + "Space\n" + quizKeys(2) +
                     "End\nSpace\n");
}

}  // namespace

BENCHMARK(BM_ScriptedQuiz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameOfThreeQuizzes)->Unit(benchmark::kMillisecond);
