/*
 * Lets a test run the program from scripted keys and then question what came out. makeDisks fills
 * temporary folders with settings, a high score and question banks, RunConfig::forDisks puts them
 * in drives, and run parses the keys, hands machine and events to the script host, and reads its
 * output back into a Trace, one JSON value a line. The Trace methods pick events out by kind, and
 * the screen helpers cut text and attributes out of those. A listener registered before main swaps
 * the environment around each test.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "bank_format.h"
#include "pc/codepage437.h"
#include "host/script/keys_file.h"
#include "host/script/run_script.h"

namespace kt {

namespace {

// Every test runs in a home of its own, made empty before it starts and
// removed after it: what it starts (the game's default data folder and log, an
// interactive shell's history, the window manager's cache) stays out of the
// real user's home, and a game the user plays meanwhile is not disturbed.
class OwnHomes : public testing::EmptyTestEventListener {
 public:
  // These names are what saved_ remembers and OnTestEnd puts back, so they have to cover each
  // variable OnTestStart sets; one left out would go on naming a removed folder.
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                               "XDG_CONFIG_HOME"};

  void OnTestStart(const testing::TestInfo&) override {
    home_.emplace();
    const fs::path& home = home_->path();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / ".local" / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  }
  // The variables are put back before the folder goes, so the environment does not name a missing
  // one. A variable that was unset is unset again, since an empty value is not the same thing.
  void OnTestEnd(const testing::TestInfo&) override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    home_.reset();
  }

 private:
  // Read once, when the listener is built before main, so these are the user's own values and not
  // those of an earlier test.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_ = [] {
    std::vector<std::pair<std::string, std::optional<std::string>>> out;
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      out.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    return out;
  }();
  std::optional<TempDir> home_;
};

// The initialiser of a namespace-scope constant registers the listener without a call from main.
// Append hands the listener over to GoogleTest, which deletes it.
[[maybe_unused]] const bool kOwnHomes = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new OwnHomes);
  return true;
}();

}  // namespace

TempDir::TempDir() {
  // mkdtemp overwrites the six X in place, so it needs a writable string, which afterwards holds
  // the real path.
  std::string pattern = (fs::temp_directory_path() / "kwizzo-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // A moved-from TempDir has an empty path and owns no folder.
  if (path_.empty()) return;
  std::error_code error;
  // Read-only files and folders made by a test must not stop the clean-up.
  for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
    // The iterator enters a folder when it moves on, after this line, so a folder the test had
    // locked is opened up before its contents are listed.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

fs::path TempDir::folder(const std::string& name) const {
  const fs::path p = path_ / name;
  fs::create_directories(p);
  return p;
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Gives an empty string when the command cannot be started, and drops its exit status.
std::string shellOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened throws, so it does not pass for an empty one.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fields of fixed width with nothing between them: the defaults give 0970980991001000A:B:, twenty
// characters. The widths are minimums, so a key code above 999 or a drive of three characters
// would push the later fields along.
std::string SettingsText::text() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%03d%03d%03d%03d%1d%1d%1d%1d%2s%2s", keys[0], keys[1],
                keys[2], keys[3], mono, colour, colourMode, sound, gameDrive.c_str(),
                questionDrive.c_str());
  return buffer;
}

std::string fixtureBank(int category, std::size_t records, std::int64_t position) {
  bank::Bank b;
  b.title = "Fixture " + std::string(1, static_cast<char>('A' + category - 1));
  b.position = position;
  for (std::size_t i = 0; i < records; ++i) {
    bank::Record r;
    r.line1 = "Question " + std::to_string(category) + "-" + std::to_string(i);
    r.line2 = "second line " + std::to_string(i);
    for (std::size_t a = 0; a < 4; ++a) {
      r.answers[a] = "Answer " + std::string(1, static_cast<char>('A' + a)) + " of " + std::to_string(i);
    }
    // Tests can work out the right answer with the same function: record 5 gives 1 + 5 % 4 = 2,
    // answer B.
    r.right = fixtureRight(i);
    b.records.push_back(r);
  }
  const auto bytes = bank::encodeBank(b);
  return {bytes.begin(), bytes.end()};
}

void makeDisks(Disks& disks, const std::optional<SettingsText>& settings, std::size_t records,
               const std::string& highScore) {
  disks.game = disks.dir.folder("game");
  disks.questions = disks.dir.folder("questions");
  if (settings) writeFile(disks.game / "qg.dat", settings->text());
  writeFile(disks.game / "hiscore.dat", highScore);
  // Categories count from 1, so 1 to 4 become CATEGORY.A to CATEGORY.D, and fixtureBank titles
  // each bank with the same letter.
  for (int category = 1; category <= 4; ++category) {
    writeFile(disks.questions / ("CATEGORY." + std::string(1, static_cast<char>('A' + category - 1))),
              fixtureBank(category, records));
  }
}

// Copies the paths without owning the folders, so the Disks must outlive the run. Drives 0 and 1
// agree with the A: and B: that SettingsText names by default. The monochrome adapter stays in
// even when colour is true.
RunConfig RunConfig::forDisks(const Disks& disks, bool colour) {
  RunConfig config;
  config.colourAdapter = colour;
  config.drives[0] = disks.game;
  config.drives[1] = disks.questions;
  return config;
}

// The pointers lead into events, so they hold while the Trace lives and its events are left alone.
std::vector<const Value*> Trace::all(std::string_view ev) const {
  std::vector<const Value*> out;
  for (const Value& e : events) {
    if (e["ev"].str() == ev) out.push_back(&e);
  }
  return out;
}

const Value& Trace::lastScreen() const {
  const auto screens = all("screen");
  if (screens.empty()) throw std::runtime_error("no screen in the trace");
  return *screens.back();
}

std::string Trace::standardOutput() const {
  std::string out;
  for (const Value* e : all("stdout")) out += (*e)["text"].str();
  return out;
}

bool Trace::ended() const { return count("end") == 1; }

// The last exit event counts. Without one the result is empty, which keeps a run that did not exit
// apart from one that exited with 0.
std::optional<int> Trace::exitStatus() const {
  const auto exits = all("exit");
  if (exits.empty()) return std::nullopt;
  return static_cast<int>((*exits.back())["status"].number());
}

FailingSaves::FailingSaves(int error, int times, std::string name, pc::SaveStep step) {
  // The hook points back at this object, which is why the class cannot be copied and clears the
  // hook when destroyed. Returning 0 lets the save go on. One count covers the matching files
  // together: with times 2, the first two matching tries fail and the third passes.
  pc::setSaveFault([this, error, times, name = std::move(name), step](pc::SaveStep at, const fs::path& target) {
    if (at != step || failures_ == times || (!name.empty() && target.filename() != name)) return 0;
    ++failures_;
    return error;
  });
}

FailingReads::FailingReads(int error, int times, std::string name, pc::DiskCall call, int skip) {
  pc::setDiskFault([=, this, name = std::move(name)](pc::DiskCall at, const fs::path& path) {
    if (at != call || (!name.empty() && path.filename() != name)) return 0;
    // Counted before the skip test, so calls() includes the calls let through. With skip 1 and
    // times 2, call 0 passes, 1 and 2 fail, and 3 passes.
    const int index = calls_++;
    if (index < skip || failures_ == times) return 0;
    ++failures_;
    return error;
  });
}

Trace run(const RunConfig& config, std::string_view keys, const std::optional<fs::path>& shots) {
  host::KeysFile file = host::parseKeysFile(keys);
  if (!file.error.empty()) throw std::runtime_error("bad keys: " + file.error);
  pc::MachineConfig machine;
  machine.monoAdapter = config.monoAdapter;
  machine.colourAdapter = config.colourAdapter;
  machine.drives = config.drives;
  machine.currentDrive = config.currentDrive;
  std::ostringstream out;
  Trace trace;
  trace.status = host::runScript(machine, std::move(file.events), &out, nullptr, shots);
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) trace.events.push_back(testing_json::parse(line));
  return trace;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, and each of those adds six bits. E2 96 88 has two
    // to follow: 2, then 0x96, then 0x2588. The text is expected to be well-formed UTF-8.
    const std::size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) pc::appendUtf8(out, c);
  return out;
}

std::string screenText(const Value& screen, int row, int column, int cells) {
  // Decoded first so that column and cells count characters: one beyond ASCII takes several bytes
  // in UTF-8 and would shift a byte offset. A column past the end of the row throws.
  const std::u32string line = decodeUtf8(screen["text"][static_cast<std::size_t>(row)].str());
  if (cells < 0) return encodeUtf8(std::u32string_view(line).substr(static_cast<std::size_t>(column)));
  return encodeUtf8(std::u32string_view(line).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(cells)));
}

int screenAttribute(const Value& screen, int row, int column) {
  const std::string& line = screen["attr"][static_cast<std::size_t>(row)].str();
  // Two hex digits a cell: column 5 starts at digit 10, and "87" there gives 0x87.
  return std::stoi(line.substr(static_cast<std::size_t>(column) * 2, 2), nullptr, 16);
}

std::string screenDump(const Value& screen) {
  std::string out;
  for (const Value& row : screen["text"].array()) out += row.str() + "\n";
  return out;
}

// Cuts as well as fills: at width 5, "abc" gets two spaces and "abcdef" becomes "abcde".
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string answerAtStep(int step, const std::string& key, int tickCount, int readingCounts) {
  // The reading pause, then per step the busy-wait of 1.5 times the tick
  // count, the poll, and a silent pause of 1000 counts; 15 us a count.
  const double countMs = 0.015;
  // With the defaults, step 1 is polled at 712.5 + 90 = 802.5 ms and step 2 at 907.5 ms, so a step
  // lasts 105 ms. The silent pause comes between steps, hence step - 1 of them.
  const double pollMs = readingCounts * countMs + step * 1.5 * tickCount * countMs + (step - 1) * 1000 * countMs;
  char line[64];
  // The key is sent 1 ms ahead of the poll so that it is already waiting there: "+801.500" for
  // step 1 with the defaults.
  std::snprintf(line, sizeof line, "+%.3f %s\n", pollMs - 1.0, key.c_str());
  return line;
}

}  // namespace kt
