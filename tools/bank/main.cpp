// kwizzo-bank: makes, checks and shows the question banks of a question disk.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bank_check.h"
#include "bank_format.h"
#include "bank_source.h"
#include "pc/dos.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: kwizzo-bank COMMAND ...\n"
    "Make, check and show the question banks (CATEGORY.A to CATEGORY.D) of a\n"
    "Kwizzo question disk.\n"
    "\n"
    "  build SOURCE -o BANK [--force]\n"
    "                              make a bank from a question source file; a bank\n"
    "                              that check would call wrong is written only\n"
    "                              with --force\n"
    "  check PATH...               check bank files, question sources or a\n"
    "                              question-disk folder, and show their statistics\n"
    "  show BANK [--record N]      show the title, the next position and the records\n"
    "  position BANK [--quiz N | --record N | --reset]\n"
    "                              show or set where the next quiz starts\n"
    "  source BANK                 write a bank out as a question source\n"
    "  levels SOURCE               show the mix of easy, medium and hard in each quiz\n"
    "\n"
    "A bank's category (A to D) comes from its name's extension; give another\n"
    "with --category X. Question sources are described in docs/question-source.md.\n";

int usage(const std::string& message) {
  std::cerr << "kwizzo-bank: " << message << "\nTry 'kwizzo-bank --help'.\n";
  return 2;
}

std::optional<std::vector<std::uint8_t>> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<int> parseCategory(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  const int c = std::toupper(static_cast<unsigned char>(text[0]));
  if (c >= 'A' && c <= 'D') return c - 'A' + 1;
  if (c >= '1' && c <= '4') return c - '0';
  return std::nullopt;
}

std::optional<std::size_t> parseNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoul(text);
}

struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::string> output;
  std::optional<int> category;
  std::optional<std::size_t> record;
  std::optional<std::size_t> quiz;
  bool reset = false;
  bool force = false;
  std::string error;
};

Arguments parse(const std::vector<std::string>& args) {
  Arguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 < args.size()) return args[++i];
      a.error = arg + " needs a value";
      return std::nullopt;
    };
    if (arg == "-o" || arg == "--output") {
      a.output = value();
    } else if (arg == "--category") {
      if (const auto v = value()) {
        a.category = parseCategory(*v);
        if (!a.category) a.error = "--category takes A to D";
      }
    } else if (arg == "--record" || arg == "--quiz") {
      if (const auto v = value()) {
        const auto n = parseNumber(*v);
        if (!n || (arg == "--quiz" && *n == 0)) a.error = arg + " takes a number" + (arg == "--quiz" ? " from 1" : "");
        (arg == "--record" ? a.record : a.quiz) = n;
      }
    } else if (arg == "--reset") {
      a.reset = true;
    } else if (arg == "--force") {
      a.force = true;
    } else if (!arg.empty() && arg[0] == '-') {
      a.error = "unknown option '" + arg + "'";
    } else {
      a.positional.push_back(arg);
    }
    if (!a.error.empty()) break;
  }
  return a;
}

std::optional<int> categoryOf(const fs::path& path, const Arguments& a) {
  if (a.category) return a.category;
  return bank::categoryFromName(path.filename().string());
}

void printDiagnostics(const std::string& source, const std::vector<bank::Diagnostic>& errors) {
  for (const auto& d : errors) {
    std::cerr << source;
    if (d.line > 0) std::cerr << ':' << d.line;
    std::cerr << ": " << d.message << '\n';
  }
}

// A source file read and compiled; its errors are printed. Nothing when it cannot be read.
std::optional<bank::CompiledSource> compileFile(const std::string& path) {
  const auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  bank::CompiledSource compiled =
      bank::compileSource(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  printDiagnostics(path, compiled.errors);
  return compiled;
}

// Prints what check says of a bank; whether check would pass it.
bool reportCheck(const bank::CheckReport& report) {
  for (const auto& e : report.errors) std::cout << "  error: " << e << '\n';
  for (const auto& w : report.warnings) std::cout << "  warning: " << bank::warningText(w) << '\n';
  return report.errors.empty();
}

// Whether a file is a question source rather than a bank: its first line that
// is neither blank nor a comment gives the title.
bool isSource(const std::vector<std::uint8_t>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string key(line.substr(0, 6));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key == "title:";
  }
  return false;
}

// Names a question of a source by its place in the quizzes and its line.
bank::RecordNamer sourceNamer(const std::string& path, const bank::CompiledSource& compiled) {
  return [path, &compiled](std::size_t record) {
    const int line = record < compiled.questions.size() ? compiled.questions[record].line : 0;
    return "quiz " + std::to_string(record / bank::kQuizLength + 1) + ", question " +
           std::to_string(record % bank::kQuizLength + 1) + " (" + path + ":" + std::to_string(line) + ")";
  };
}

// The warnings on a source, as a compiler gives them: "FILE:LINE: warning: ...".
void printSourceWarnings(const std::string& path, const bank::CompiledSource& compiled,
                         const bank::CheckReport& report) {
  for (const auto& w : report.warnings) {
    std::cerr << path;
    if (w.record && *w.record < compiled.questions.size()) {
      std::cerr << ':' << compiled.questions[*w.record].line << ": warning: quiz "
                << *w.record / bank::kQuizLength + 1 << ", question " << *w.record % bank::kQuizLength + 1 << ": ";
    } else {
      std::cerr << ": warning: ";
    }
    std::cerr << w.message << '\n';
  }
}

int build(const Arguments& a) {
  if (a.positional.size() != 1 || !a.output) return usage("build takes SOURCE -o BANK");
  const auto source = compileFile(a.positional[0]);
  if (!source) return usage("cannot read '" + a.positional[0] + "'");
  const bank::CompiledSource& compiled = *source;
  if (!compiled.errors.empty()) {
    std::cerr << "kwizzo-bank: " << compiled.errors.size() << " error(s); no bank written\n";
    return 1;
  }
  // The bank is checked as check would check it, so that a bank the game
  // cannot play to its end (too few questions for its category) is not written
  // without the author asking for it.
  const std::vector<std::uint8_t> bytes = bank::encodeBank(compiled.bank);
  bool good = true;
  if (const auto category = categoryOf(*a.output, a)) {
    const bank::CheckReport report = bank::checkBank(bytes, *category, sourceNamer(a.positional[0], compiled));
    for (const auto& e : report.errors) std::cout << "  error: " << e << '\n';
    printSourceWarnings(a.positional[0], compiled, report);
    good = report.errors.empty();
  } else {
    std::cout << "  error: cannot tell the category from the name '" << *a.output
              << "'; name it CATEGORY.A to CATEGORY.D or give --category A to D\n";
    good = false;
  }
  if (!good && !a.force) {
    std::cerr << "kwizzo-bank: check would call this bank wrong; no bank written (--force writes it anyway)\n";
    return 1;
  }
  if (!pc::saveAtomically(*a.output, bytes)) {
    std::cerr << "kwizzo-bank: cannot write '" << *a.output << "'\n";
    return 1;
  }
  std::cout << *a.output << ": " << compiled.bank.records.size() << " questions, \""
            << compiled.bank.title << "\"" << (good ? "" : ", written with --force although check calls it wrong")
            << "\n";
  return 0;
}

// The bank files of a question-disk folder, found without regard to case.
std::vector<std::pair<fs::path, int>> diskBanks(const fs::path& folder, std::vector<std::string>& missing) {
  std::vector<std::pair<fs::path, int>> banks;
  for (int category = 1; category <= 4; ++category) {
    const std::string wanted = std::string("CATEGORY.") + static_cast<char>('A' + category - 1);
    std::optional<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      if (name == wanted) found = entry.path();
    }
    if (found) {
      banks.emplace_back(*found, category);
    } else {
      missing.push_back(wanted);
    }
  }
  return banks;
}

// Checks a question source as the bank it makes; the number of its errors.
std::size_t checkSource(const std::string& path, const std::vector<std::uint8_t>& text, const Arguments& a) {
  const bank::CompiledSource compiled =
      bank::compileSource(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  printDiagnostics(path, compiled.errors);
  if (!compiled.errors.empty()) {
    std::cout << path << " (source): " << compiled.errors.size() << " error(s)\n";
    return compiled.errors.size();
  }
  const int category = a.category.value_or(0);
  const bank::CheckReport report =
      bank::checkBank(bank::encodeBank(compiled.bank), category, sourceNamer(path, compiled));
  for (const auto& e : report.errors) std::cerr << path << ": error: " << e << '\n';
  printSourceWarnings(path, compiled, report);
  std::cout << path << " (source";
  if (category != 0) std::cout << ", category " << static_cast<char>('A' + category - 1);
  std::cout << ", \"" << compiled.bank.title << "\"): "
            << (report.errors.empty() ? "good" : std::to_string(report.errors.size()) + " error(s)")
            << (category == 0 ? " (its size is checked with --category)" : "") << "\n"
            << bank::formatStats(report.stats);
  return report.errors.size();
}

int check(const Arguments& a) {
  if (a.positional.empty()) return usage("check takes bank files or a question-disk folder");
  std::vector<std::pair<fs::path, int>> banks;
  std::size_t problems = 0;
  for (const std::string& arg : a.positional) {
    std::error_code error;
    if (fs::is_directory(arg, error)) {
      std::vector<std::string> missing;
      for (const auto& found : diskBanks(arg, missing)) banks.push_back(found);
      for (const auto& name : missing) {
        std::cout << arg << ": no " << name << " on this question disk\n";
        ++problems;
      }
      continue;
    }
    if (const auto bytes = readFile(arg); bytes && isSource(*bytes)) {
      problems += checkSource(arg, *bytes, a);
      continue;
    }
    const auto category = categoryOf(arg, a);
    if (!category) {
      std::cout << arg << ": cannot tell the category from the name; give --category A to D\n";
      ++problems;
      continue;
    }
    banks.emplace_back(arg, *category);
  }
  for (const auto& [path, category] : banks) {
    const auto bytes = readFile(path);
    if (!bytes) {
      std::cout << path.string() << ": cannot read the file\n";
      ++problems;
      continue;
    }
    const bank::CheckReport report = bank::checkBank(*bytes, category);
    std::cout << path.string() << " (category " << static_cast<char>('A' + category - 1) << ", \""
              << bank::trimRight(bank::rawTitle(*bytes)) << "\"): "
              << (report.errors.empty() ? "good" : std::to_string(report.errors.size()) + " error(s)") << "\n";
    reportCheck(report);
    std::cout << bank::formatStats(report.stats);
    problems += report.errors.size();
  }
  return problems == 0 ? 0 : 1;
}

void showRecord(const std::vector<std::uint8_t>& bytes, std::size_t k) {
  const bank::RawRecord r = bank::rawRecord(bytes, k);
  std::cout << bank::recordName(k) << ", offset " << bank::recordOffset(k) << "\n  "
            << bank::trimRight(r.line1) << "\n  " << bank::trimRight(r.line2) << "\n";
  for (std::size_t i = 0; i < 4; ++i) {
    const bool right = r.right == static_cast<char>('1' + i);
    std::cout << "  " << static_cast<char>('A' + i) << ") "
              << bank::trimRight(r.answers[i].substr(0, bank::kAnswerWidth)) << (right ? "   <- right" : "")
              << "\n";
  }
}

std::string describePosition(const std::vector<std::uint8_t>& bytes, std::optional<int> category) {
  const std::string field(bank::rawPosition(bytes));
  std::string text = "next position " + field;
  try {
    const long long value = std::stoll(field);
    if (value >= 30 && (value - 30) % 153 == 0) {
      const long long record = (value - 30) / 153;
      if (category && value > bank::wrapLimitFor(*category)) {
        text += ": past the last quiz, so the next quiz starts again at record 0 (quiz 1)";
      } else {
        text += ": the next quiz starts at record " + std::to_string(record) +
                (record % 20 == 0 ? " (quiz " + std::to_string(record / 20 + 1) + ")" : "");
      }
    }
  } catch (const std::exception&) {
    text += ": no number";
  }
  return text;
}

int show(const Arguments& a) {
  if (a.positional.size() != 1) return usage("show takes one bank file");
  const auto bytes = readFile(a.positional[0]);
  if (!bytes) return usage("cannot read '" + a.positional[0] + "'");
  std::cout << "title \"" << bank::trimRight(bank::rawTitle(*bytes)) << "\"\n"
            << describePosition(*bytes, categoryOf(a.positional[0], a)) << "\n"
            << bank::wholeRecords(*bytes) << " records\n";
  if (a.record) {
    if (*a.record >= bank::wholeRecords(*bytes)) return usage("the bank has no record " + std::to_string(*a.record));
    showRecord(*bytes, *a.record);
    return 0;
  }
  for (std::size_t k = 0; k < bank::wholeRecords(*bytes); ++k) {
    std::cout << '\n';
    showRecord(*bytes, k);
  }
  return 0;
}

int position(const Arguments& a) {
  if (a.positional.size() != 1) return usage("position takes one bank file");
  const fs::path path = a.positional[0];
  auto bytes = readFile(path);
  if (!bytes) return usage("cannot read '" + path.string() + "'");
  const auto category = categoryOf(path, a);
  const int changes = (a.reset ? 1 : 0) + (a.record ? 1 : 0) + (a.quiz ? 1 : 0);
  if (changes == 0) {
    std::cout << describePosition(*bytes, category) << "\n";
    return 0;
  }
  if (changes > 1) return usage("give one of --quiz, --record and --reset");
  if (bytes->size() < bank::kFirstRecord) return usage("'" + path.string() + "' is too short to be a bank");
  std::size_t record = 0;
  if (a.record) record = *a.record;
  if (a.quiz) record = (*a.quiz - 1) * bank::kQuizLength;
  const std::size_t available = std::min(bank::wholeRecords(*bytes), category ? bank::recordsFor(*category) : SIZE_MAX);
  if (record + bank::kQuizLength > available) {
    return usage("a quiz from record " + std::to_string(record) + " would run past the last record");
  }
  char field[16];
  std::snprintf(field, sizeof field, "%010lld", static_cast<long long>(bank::recordOffset(record)));
  std::copy(field, field + bank::kPositionWidth, bytes->begin() + bank::kPositionOffset);
  if (!pc::saveAtomically(path, *bytes)) {
    std::cerr << "kwizzo-bank: cannot write '" << path.string() << "'\n";
    return 1;
  }
  std::cout << describePosition(*bytes, category) << "\n";
  return 0;
}

int source(const Arguments& a) {
  if (a.positional.size() != 1) return usage("source takes one bank file");
  const auto bytes = readFile(a.positional[0]);
  if (!bytes) return usage("cannot read '" + a.positional[0] + "'");
  bank::Bank b;
  b.title = std::string(bank::rawTitle(*bytes));
  for (std::size_t k = 0; k < bank::wholeRecords(*bytes); ++k) {
    const bank::RawRecord r = bank::rawRecord(*bytes, k);
    bank::Record record;
    record.line1 = r.line1;
    record.line2 = r.line2;
    for (std::size_t i = 0; i < 4; ++i) record.answers[i] = std::string(r.answers[i].substr(0, bank::kAnswerWidth));
    record.right = r.right >= '1' && r.right <= '4' ? r.right - '0' : 1;
    b.records.push_back(record);
  }
  std::cout << bank::toSource(b);
  return 0;
}

int levels(const Arguments& a) {
  if (a.positional.size() != 1) return usage("levels takes one source file");
  const auto source = compileFile(a.positional[0]);
  if (!source) return usage("cannot read '" + a.positional[0] + "'");
  const bank::CompiledSource& compiled = *source;
  if (!compiled.errors.empty()) return 1;
  std::cout << "quiz  easy medium hard unmarked\n";
  for (std::size_t start = 0; start < compiled.questions.size(); start += bank::kQuizLength) {
    std::array<int, 4> counts{};
    for (std::size_t k = start; k < std::min(start + bank::kQuizLength, compiled.questions.size()); ++k) {
      const std::string& level = compiled.questions[k].level;
      ++counts[level == "easy" ? 0 : level == "medium" ? 1 : level == "hard" ? 2 : 3];
    }
    std::printf("%4zu  %4d %6d %4d %8d\n", start / bank::kQuizLength + 1, counts[0], counts[1], counts[2],
                counts[3]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage("no command given");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  const std::string command = args[0];
  const Arguments a = parse({args.begin() + 1, args.end()});
  if (!a.error.empty()) return usage(a.error);
  if (command == "build") return build(a);
  if (command == "check") return check(a);
  if (command == "show") return show(a);
  if (command == "position") return position(a);
  if (command == "source") return source(a);
  if (command == "levels") return levels(a);
  return usage("unknown command '" + command + "'");
}
