// How long the script host takes, in real time, for scripted games.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_disks.h"
#include "host/script/keys_file.h"
#include "host/script/run_script.h"

namespace {

namespace fs = std::filesystem;

// Every question answered right at its fifth countdown step (sound off, Novice).
std::string quizKeys(int quiz) {
  std::string keys = "n\nSpace\n";
  for (int i = 0; i < 20; ++i) {
    keys += "+1221.5 ";
    // Follows the bench disks, whose record i has 1 + i % 4 as its right answer. Quiz 1, question
    // 3 is record 23: 23 % 4 = 3 gives 'd', the fourth answer.
    keys += static_cast<char>('a' + (quiz * 20 + i) % 4);
    keys += "\nSpace\n";
  }
  return keys + "Space\n";  // the score screen
}

void runGame(benchmark::State& state, const std::string& keysText) {
  // A hundred records a bank are enough for three quizzes of 20 without coming round to the first
  // again.
  const bench::Disks disks(100);
  pc::MachineConfig config;
  config.colourAdapter = false;
  config.drives[0] = disks.root / "game";
  config.drives[1] = disks.root / "questions";
  std::size_t traceBytes = 0;
  for (auto _ : state) {
    // Restoring the disks and parsing the keys are not timed. The events are parsed anew each pass
    // because runScript is handed them by move.
    state.PauseTiming();
    disks.reset();
    auto events = host::parseKeysFile(keysText).events;
    state.ResumeTiming();
    std::ostringstream trace;
    const int status = host::runScript(config, std::move(events), &trace);
    traceBytes = trace.str().size();
    // A zero status is not enough: the trace must also hold the exit event, or a game cut short
    // would count as a fast one.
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
  // Space instead of End after a score screen goes on to another quiz, whose keys begin with the
  // level again but not the category.
  runGame(state, "Space\nSpace\nn\n1\n" + quizKeys(0) + "Space\n" + quizKeys(1) + "Space\n" + quizKeys(2) +
                     "End\nSpace\n");
}

}  // namespace

BENCHMARK(BM_ScriptedQuiz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameOfThreeQuizzes)->Unit(benchmark::kMillisecond);
