#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "pc/atomic_save.h"
#include "pc/disk_faults.h"
#include "pc/machine.h"

namespace kt {

namespace fs = std::filesystem;
using testing_json::Value;

// A folder of its own under /tmp, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path folder(const std::string& name) const;  // made on first use

 private:
  fs::path path_;
};

void writeFile(const fs::path& path, std::string_view bytes);
std::string readFile(const fs::path& path);
// What a shell command writes on its standard output (run by /bin/sh).
std::string shellOutput(const std::string& command);

// While it lives, saves fail at `step` with the host error `error`: the
// first `times` tries of every file, or of the file named `name` alone.
class FailingSaves {
 public:
  FailingSaves(int error, int times, std::string name = {}, pc::SaveStep step = pc::SaveStep::Write);
  ~FailingSaves() { pc::setSaveFault(nullptr); }
  FailingSaves(const FailingSaves&) = delete;
  FailingSaves& operator=(const FailingSaves&) = delete;
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

// While it lives, the DOS layer's look at a disk fails at `call` with the host
// error `error`: `times` calls in a row after the first `skip` ones, of every
// path or of those whose last part is `name` (a file, or the folder for
// pc::DiskCall::ListFolder).
class FailingReads {
 public:
  FailingReads(int error, int times, std::string name, pc::DiskCall call, int skip = 0);
  ~FailingReads() { pc::setDiskFault(nullptr); }
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
  int failures() const { return failures_; }
  int calls() const { return calls_; }  // of `call` on `name`, failed or not

 private:
  int failures_ = 0;
  int calls_ = 0;
};

// The settings file as qg.dat holds it.
struct SettingsText {
  std::array<int, 4> keys = {'a', 'b', 'c', 'd'};
  int mono = 1;
  int colour = 0;
  int colourMode = 0;
  int sound = 0;
  std::string gameDrive = "A:";
  std::string questionDrive = "B:";
  std::string text() const;
};

// A bank whose record i asks "Question <category>-<i>" and has its right answer
// at 1 + i % 4 (A, B, C, D, A, ...), with answers "Answer <letter> of <i>".
std::string fixtureBank(int category, std::size_t records, std::int64_t position = 30);
inline int fixtureRight(std::size_t record) { return static_cast<int>(1 + record % 4); }

// A game disk (qg.dat unless `settings` is empty, and hiscore.dat) and a
// question disk with four fixture banks.
struct Disks {
  TempDir dir;
  fs::path game;
  fs::path questions;
};
void makeDisks(Disks& disks, const std::optional<SettingsText>& settings,
               std::size_t records = 40, const std::string& highScore = "00");

struct RunConfig {
  bool monoAdapter = true;
  bool colourAdapter = false;
  std::array<std::optional<fs::path>, 4> drives{};
  char currentDrive = 'A';
  static RunConfig forDisks(const Disks& disks, bool colour = false);
};

struct Trace {
  std::vector<Value> events;
  int status = 0;

  std::vector<const Value*> all(std::string_view ev) const;
  const Value& lastScreen() const;
  std::string standardOutput() const;
  std::size_t count(std::string_view ev) const { return all(ev).size(); }
  bool ended() const;  // the keys ran out before the program ended
  std::optional<int> exitStatus() const;
};

// Runs the program under the script host with these keys (and its --shots
// pictures in `shots`, when given).
Trace run(const RunConfig& config, std::string_view keys, const std::optional<fs::path>& shots = std::nullopt);

// The text of a screen event, cell by cell: row r from column c, n cells.
std::string screenText(const Value& screen, int row, int column = 0, int cells = -1);
int screenAttribute(const Value& screen, int row, int column);
// Every row of a screen joined with newlines (for failure messages).
std::string screenDump(const Value& screen);

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

std::string padded(std::string_view text, std::size_t width);
std::string trimmed(std::string_view text);

// Keys that answer one question at countdown step `step` (1 shows 99), after the
// key that started it, for a monochrome quiz with sound off at `tickCount`.
// The colour display reads for 75000 counts, the monochrome one for 47500.
std::string answerAtStep(int step, const std::string& key, int tickCount = 4000, int readingCounts = 47500);
inline constexpr int kColourReading = 75000;

}  // namespace kt
