// kwizzo-bank: makes, checks and shows the question banks of a question disk.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bank_arrange.h"
#include "bank_check.h"
#include "bank_files.h"
#include "bank_format.h"
#include "bank_source.h"
#include "build_findings.h"
#include "pc/atomic_save.h"
#include "save_failure.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: kwizzo-bank COMMAND ...\n"
    "Make, check and show the question banks (CATEGORY.A to CATEGORY.D) of a\n"
    "Kwizzo question disk.\n"
    "\n"
    "  build SOURCE -o BANK [--force] [--fill] [--shuffle-answers] [--seed N]\n"
    "                              make a bank from a question source file; a bank\n"
    "                              that check would call wrong is written only\n"
    "                              with --force; --fill asks the questions again\n"
    "                              (new orders, answers shuffled) until the bank\n"
    "                              holds what its category reads; --shuffle-answers\n"
    "                              moves answers to other letters, each letter right\n"
    "                              as often as before; --seed N chooses the orders\n"
    "  check PATH...               check bank files, question sources or a\n"
    "                              question-disk folder, and show their statistics\n"
    "  show BANK [--record N]      show the title, the next position and the records\n"
    "  position BANK [--quiz N | --record N | --reset]\n"
    "                              show or set where the next quiz starts\n"
    "  source BANK                 write a bank out as a question source\n"
    "  levels SOURCE               show the mix of easy, medium and hard in each quiz\n"
    "\n"
    "  --help                      show this help and exit\n"
    "\n"
    "A bank's category (A to D) comes from its name's extension; give another\n"
    "with --category X. Question sources are described in docs/question-source.md.\n"
    "Exit status: 0 done, 1 a bank or source that is wrong or a file that could\n"
    "not be written, 2 a bad command line or a file that could not be read.\n";

// Returns the exit status 2 that kUsage promises for a bad command line or an unreadable file, so
// a command can end with "return usage(...)". failure() does the same with status 1.
int usage(const std::string& message) {
  std::cerr << "kwizzo-bank: " << message << "\nTry 'kwizzo-bank --help'.\n";
  return 2;
}

int failure(const std::string& message) {
  std::cerr << "kwizzo-bank: " << message << '\n';
  return 1;
}

// Gives 1 for A to 4 for D. Small letters and the digits themselves are taken too, so "C", "c" and
// "3" all give 3; anything longer than one character gives nothing.
std::optional<int> parseCategory(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  const int c = std::toupper(static_cast<unsigned char>(text[0]));
  if (c >= 'A' && c <= 'D') return c - 'A' + 1;
  if (c >= '1' && c <= '4') return c - '0';
  return std::nullopt;
}

// Takes digits alone: a sign, a blank or an empty text gives nothing. The limit of nine digits
// keeps the value at 999999999 or below, so std::stoul cannot overflow and throw.
std::optional<std::size_t> parseNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoul(text);
}

// One set of options serves every command, and each command reads the members it needs. When error
// is not empty the other members may be half filled, so main tests it before it runs a command.
struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::string> output;
  std::optional<int> category;
  std::optional<std::size_t> record;
  std::optional<std::size_t> quiz;
  std::optional<std::size_t> seed;
  bool reset = false;
  bool force = false;
  bool fill = false;
  bool shuffleAnswers = false;
  std::string error;
};

Arguments parse(const std::vector<std::string>& args) {
  Arguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so that the loop does not meet it again as an argument of its own.
    // The next argument is taken whatever it looks like, even when it starts with "-". With none
    // left, error is set and the caller gets nothing.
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
        // Records count from 0 and quizzes from 1, so "--record 0" is the first record while
        // "--quiz 0" is refused. position relies on this when it subtracts 1 from the quiz.
        if (!n || (arg == "--quiz" && *n == 0)) a.error = arg + " takes a number" + (arg == "--quiz" ? " from 1" : "");
        (arg == "--record" ? a.record : a.quiz) = n;
      }
    } else if (arg == "--seed") {
      if (const auto v = value()) {
        a.seed = parseNumber(*v);
        if (!a.seed) a.error = "--seed takes a number from 0 to 999999999";
      }
    } else if (arg == "--fill") {
      a.fill = true;
    } else if (arg == "--shuffle-answers") {
      a.shuffleAnswers = true;
    } else if (arg == "--reset") {
      a.reset = true;
    } else if (arg == "--force") {
      a.force = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // An argument of "-" alone ends here as well; there is no short form for standard input.
      a.error = "unknown option '" + arg + "'";
    } else {
      a.positional.push_back(arg);
    }
    // Stopping at once means that the message names the first mistake on the command line, not a
    // later one.
    if (!a.error.empty()) break;
  }
  return a;
}

// --category wins over the name's extension. Nothing comes back when neither tells the category,
// and each caller decides whether it can go on without one.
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
  const auto bytes = bank::readBytes(path);
  if (!bytes) return std::nullopt;
  bank::CompiledSource compiled =
      bank::compileSource(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // Errors in the source do not make the result empty: a caller has to test both the optional
  // (could it be read?) and compiled.errors (did it compile?).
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
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline leaves text empty here, which ends the loop after that line
    // has been looked at.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    // The carriage return of a CRLF file counts as white space above, so a line that holds nothing
    // else is blank here too.
    if (line.empty() || line.front() == '#') continue;
    std::string key(line.substr(0, 6));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first line with content decides, whatever follows it. "Title: Science" is cut to six
    // characters and lowered to "title:", which makes the file a source; a file with no such line,
    // even an empty one, is taken for a bank.
    return key == "title:";
  }
  return false;
}

// Checks a question source as the bank it makes, and tells what check finds at
// the source's lines on standard error; the number of its errors.
std::size_t checkSource(const std::string& path, const Arguments& a) {
  const auto source = compileFile(path);
  // An unreadable source counts as one problem, so that check ends with status 1 through its
  // total.
  if (!source) {
    std::cout << path << ": cannot read the file\n";
    return 1;
  }
  const bank::CompiledSource& compiled = *source;
  // The bank is not checked when the source has errors; compileFile has printed them already, and
  // their number is what check adds to its total.
  if (!compiled.errors.empty()) {
    std::cout << path << " (source): " << compiled.errors.size() << " error(s)\n";
    return compiled.errors.size();
  }
  // Only --category is asked here, not the name's extension. 0 stands for an unknown category, and
  // the summary line then says that the size was not checked.
  const int category = a.category.value_or(0);
  const bank::CheckReport report = bank::checkBank(bank::encodeBank(compiled.bank), category);
  std::vector<std::size_t> origin(compiled.bank.records.size());
  // Nothing is arranged here, so record k is question k of the source. The table is still needed,
  // as findingsInSource looks each record up in it.
  for (std::size_t k = 0; k < origin.size(); ++k) origin[k] = k;
  const bank::BuildPlaces places{path, path, &compiled.questions, &origin};
  for (const std::string& line : bank::findingsInSource(report, places)) std::cerr << line << '\n';
  std::cout << path << " (source";
  if (category != 0) std::cout << ", category " << static_cast<char>('A' + category - 1);
  std::cout << ", \"" << compiled.bank.title << "\"): "
            << (report.errors.empty() ? "good" : std::to_string(report.errors.size()) + " error(s)")
            << (category == 0 ? " (its size is checked with --category)" : "") << "\n"
            << bank::formatStats(report.stats);
  return report.errors.size();
}

// Writes a new bank whole, through a temporary file renamed into place, so
// that the folder never holds half a bank.
int writeBank(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  // The folder is looked at first, so that a problem with it is told in its own words and no save
  // is tried.
  std::string problem = tools::folderProblem(path);
  if (problem.empty()) {
    if (const pc::SaveResult saved = pc::saveAtomically(path, bytes); !saved) {
      problem = tools::describeSaveFailure(path, saved);
    }
  }
  if (!problem.empty()) return failure("cannot write '" + path.string() + "': " + problem);
  return 0;
}

int build(const Arguments& a) {
  if (a.positional.size() != 1 || !a.output) return usage("build takes SOURCE -o BANK");
  if (a.seed && !a.fill && !a.shuffleAnswers) return usage("--seed goes with --fill or --shuffle-answers");
  const auto category = categoryOf(*a.output, a);
  // Filling needs to know how many records the category reads. This test also guarantees that
  // category holds a value wherever a.fill is true further down.
  if (a.fill && !category) {
    return usage("--fill needs the bank's category: name it CATEGORY.A to CATEGORY.D or give --category A to D");
  }
  // A folder that is not there is said at once, before the source's findings.
  if (const std::string problem = tools::folderProblem(*a.output); !problem.empty()) {
    return failure("cannot write '" + *a.output + "': " + problem);
  }
  const std::string& sourceName = a.positional[0];
  const auto source = compileFile(sourceName);
  if (!source) return usage("cannot read '" + sourceName + "'");
  const bank::CompiledSource& compiled = *source;
  if (!compiled.errors.empty()) {
    std::cerr << "kwizzo-bank: " << compiled.errors.size() << " error(s); no bank written\n";
    return 1;
  }
  bank::ArrangeOptions arrange;
  arrange.shuffleAnswers = a.shuffleAnswers;
  // A fixed default means that the same source and options give arrangeBank the same seed on each
  // run; --seed asks for another.
  arrange.seed = a.seed.value_or(1);
  const std::size_t questions = compiled.bank.records.size();
  // A source that already has enough questions leaves fillTo at its default, and no warning about
  // repeats is printed.
  if (a.fill && questions < bank::recordsFor(*category)) {
    arrange.fillTo = bank::recordsFor(*category);
    const std::size_t fewest = arrange.fillTo / questions;
    // With 40 questions for 100 records, 100 / 40 gives 2 and the remainder of 20 makes most 3, so
    // the warning says "2 or 3 times". With 50 questions there is no remainder and it says "2".
    const std::size_t most = fewest + (arrange.fillTo % questions != 0 ? 1 : 0);
    std::cerr << sourceName << ": warning: " << questions << " questions for a bank of category "
              << static_cast<char>('A' + *category - 1) << ", which holds " << arrange.fillTo
              << "; --fill asks them again in new orders, with their answers shuffled, so each comes "
              << (fewest == most ? std::to_string(fewest) : std::to_string(fewest) + " or " + std::to_string(most))
              << " times in the bank\n";
  }
  const bank::ArrangedBank arranged = bank::arrangeBank(compiled.bank, arrange);

  // The bank is checked as check would check it, so that a bank the game
  // cannot play to its end (too few questions for its category) is not written
  // without the author asking for it. What check finds is told against the
  // source's lines.
  const std::vector<std::uint8_t> bytes = bank::encodeBank(arranged.bank);
  // Stays true only if the check ran and found no errors; warnings do not change it. The bytes
  // checked are the very ones written below.
  bool good = true;
  if (category) {
    const bank::CheckReport report = bank::checkBank(bytes, *category);
    good = report.errors.empty();
    // arranged.origin leads from a record of the finished bank back to its question, which
    // compiled.questions then places on a line of the source.
    const bank::BuildPlaces places{sourceName, *a.output, &compiled.questions, &arranged.origin};
    for (const std::string& line : bank::findingsInSource(report, places)) std::cerr << line << '\n';
  } else {
    std::cerr << *a.output << ": error: cannot tell the category from the name; name it CATEGORY.A to "
              << "CATEGORY.D or give --category A to D\n";
    // Without a category the bank cannot be checked, and an unchecked bank is treated like a wrong
    // one: it takes --force to write it.
    good = false;
  }
  if (!good && !a.force) {
    return failure("check would call this bank wrong; no bank written (--force writes it anyway)");
  }
  if (const int status = writeBank(*a.output, bytes); status != 0) return status;
  std::cout << *a.output << ": " << arranged.bank.records.size() << " questions";
  // The counts differ when filling has added records, for example "100 questions (40 of them
  // different)".
  if (arranged.bank.records.size() != questions) std::cout << " (" << questions << " of them different)";
  std::cout << ", \"" << compiled.bank.title << "\""
            << (good ? "" : ", written with --force although check calls it wrong") << "\n";
  return 0;
}

// The bank files of a question-disk folder, found without regard to case.
std::vector<std::pair<fs::path, int>> diskBanks(const fs::path& folder, std::vector<std::string>& missing) {
  std::vector<std::pair<fs::path, int>> banks;
  // One pass over the folder for each category returns the banks in order from A to D, whatever
  // order the folder lists them in.
  for (int category = 1; category <= 4; ++category) {
    const std::string wanted = std::string("CATEGORY.") + static_cast<char>('A' + category - 1);
    std::optional<fs::path> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty range through the error code instead of an
    // exception, so the wanted names are then reported as missing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      // Where a folder holds both "category.a" and "CATEGORY.A", the one listed last is taken.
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

// Works in two rounds. The first sorts the arguments: sources are checked on the spot, while
// banks, including those found in folders, are gathered with their category. The second checks the
// banks, so their reports follow those of the sources. problems adds up the failures of both
// rounds and decides the exit status.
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
    // symlink_status does not follow a link, so a link whose target is gone is not called missing
    // here but goes on to the reading below.
    if (!fs::exists(fs::symlink_status(arg, error))) {
      std::cout << arg << ": no such file or folder\n";
      ++problems;
      continue;
    }
    // A file that cannot be read falls through to the banks; if its category is known, the second
    // round reports that it cannot be read.
    if (const auto bytes = bank::readBytes(arg); bytes && isSource(*bytes)) {
      problems += checkSource(arg, a);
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
    const auto bytes = bank::readBytes(path);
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
    // Errors count and warnings do not, so a bank with warnings alone still lets check end with
    // status 0.
    problems += report.errors.size();
  }
  return problems == 0 ? 0 : 1;
}

// A bank file read for show, position and source; a message and the exit
// status when it cannot be read or is no bank.
struct ReadBank {
  // Holds the file only when status is 0. Callers return any other status as it stands, since
  // readBank has printed the message.
  std::vector<std::uint8_t> bytes;
  int status = 0;
};

ReadBank readBank(const fs::path& path) {
  ReadBank read;
  const auto bytes = bank::readBytes(path);
  if (!bytes) {
    read.status = usage("cannot read '" + path.string() + "'");
    return read;
  }
  if (const std::string why = bank::notABankBecause(*bytes); !why.empty()) {
    read.status = failure("'" + path.string() + "' is not a bank: " + why);
    return read;
  }
  read.bytes = *bytes;
  return read;
}

// k has to be below wholeRecords(bytes); show makes sure of that before each call.
void showRecord(const std::vector<std::uint8_t>& bytes, std::size_t k) {
  const bank::RawRecord r = bank::rawRecord(bytes, k);
  std::cout << bank::recordName(k) << ", offset " << bank::recordOffset(k) << "\n  "
            << bank::trimRight(r.line1) << "\n  " << bank::trimRight(r.line2) << "\n";
  for (std::size_t i = 0; i < 4; ++i) {
    // The right answer is stored as a character from '1' to '4'. With any other character no
    // answer gets the arrow.
    const bool right = r.right == static_cast<char>('1' + i);
    std::cout << "  " << static_cast<char>('A' + i) << ") "
              << bank::trimRight(r.answers[i].substr(0, bank::kAnswerWidth)) << (right ? "   <- right" : "")
              << "\n";
  }
}

// Without a category the text cannot tell whether the position lies past the last quiz, and simply
// names the record.
std::string describePosition(const std::vector<std::uint8_t>& bytes, std::optional<int> category) {
  const std::string field(bank::rawPosition(bytes));
  std::string text = "next position " + field;
  try {
    const long long value = std::stoll(field);
    // The position is a byte offset: record k starts at 30 + 153 * k. For 3090, (3090 - 30) / 153
    // is 20 with no remainder, so the text names record 20 and, as 20 % 20 is 0, quiz 2. An offset
    // that does not fall on a record is shown as a bare number.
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
  const ReadBank read = readBank(a.positional[0]);
  if (read.status != 0) return read.status;
  const std::vector<std::uint8_t>* bytes = &read.bytes;
  std::cout << "title \"" << bank::trimRight(bank::rawTitle(*bytes)) << "\"\n"
            << describePosition(*bytes, categoryOf(a.positional[0], a)) << "\n"
            << bank::wholeRecords(*bytes) << " records\n";
  if (a.record) {
    // Records count from 0, so the number of records is itself already out of range.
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
  const auto category = categoryOf(path, a);
  const int changes = (a.reset ? 1 : 0) + (a.record ? 1 : 0) + (a.quiz ? 1 : 0);
  if (changes > 1) return usage("give one of --quiz, --record and --reset");
  // A running game reads the bank and writes it back at the start of every
  // quiz: the position is read and changed only while no game holds the disk.
  host::FolderLocks locks;
  if (changes == 1) {
    if (const std::string problem = bank::lockDiskOf(path, locks); !problem.empty()) {
      return failure("cannot change '" + path.string() + "': " + problem);
    }
  }
  ReadBank read = readBank(path);
  if (read.status != 0) return read.status;
  std::vector<std::uint8_t>& bytes = read.bytes;
  if (changes == 0) {
    std::cout << describePosition(bytes, category) << "\n";
    return 0;
  }
  // This 0 is what --reset uses; --record and --quiz replace it.
  std::size_t record = 0;
  if (a.record) record = *a.record;
  if (a.quiz) record = (*a.quiz - 1) * bank::kQuizLength;
  // The smaller of what the file holds and what the category reads. SIZE_MAX drops out of the
  // minimum when the category is unknown.
  const std::size_t available = std::min(bank::wholeRecords(bytes), category ? bank::recordsFor(*category) : SIZE_MAX);
  // A whole quiz has to fit after the start. With 20 questions to a quiz and 100 records, 80 is
  // the last start allowed and 81 is refused. --reset passes this test too, so a bank shorter than
  // one quiz is refused even then.
  if (record + bank::kQuizLength > available) {
    return usage("a quiz from record " + std::to_string(record) + " would run past the last record");
  }
  char field[16];
  // The offset is written in decimal and padded with zeros to ten digits: 3090 becomes
  // "0000003090". The copy takes kPositionWidth characters and leaves the rest of the bank as it
  // was read.
  std::snprintf(field, sizeof field, "%010lld", static_cast<long long>(bank::recordOffset(record)));
  std::copy(field, field + bank::kPositionWidth, bytes.begin() + bank::kPositionOffset);
  if (const pc::SaveResult saved = pc::saveAtomically(path, bytes); !saved) {
    return failure("cannot write '" + path.string() + "': " + tools::describeSaveFailure(path, saved));
  }
  // Read back from the changed bytes, so the line printed describes what was saved.
  std::cout << describePosition(bytes, category) << "\n";
  return 0;
}

int source(const Arguments& a) {
  if (a.positional.size() != 1) return usage("source takes one bank file");
  const ReadBank read = readBank(a.positional[0]);
  if (read.status != 0) return read.status;
  const std::vector<std::uint8_t>* bytes = &read.bytes;
  bank::Bank b;
  b.title = std::string(bank::rawTitle(*bytes));
  for (std::size_t k = 0; k < bank::wholeRecords(*bytes); ++k) {
    const bank::RawRecord r = bank::rawRecord(*bytes, k);
    bank::Record record;
    record.line1 = r.line1;
    record.line2 = r.line2;
    for (std::size_t i = 0; i < 4; ++i) record.answers[i] = std::string(r.answers[i].substr(0, bank::kAnswerWidth));
    // A stored character outside '1' to '4' becomes 1 (A), because a record holds its right answer
    // as a number from 1 to 4.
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
  // compileFile has already printed the errors, so the status is enough.
  if (!compiled.errors.empty()) return 1;
  std::cout << "quiz  easy medium hard unmarked\n";
  for (std::size_t start = 0; start < compiled.questions.size(); start += bank::kQuizLength) {
    std::array<int, 4> counts{};
    // The last quiz may be short; the limit keeps k inside the questions, and the row counts just
    // those there are.
    for (std::size_t k = start; k < std::min(start + bank::kQuizLength, compiled.questions.size()); ++k) {
      const std::string& level = compiled.questions[k].level;
      // A question without a level falls into the last column, "unmarked".
      ++counts[level == "easy" ? 0 : level == "medium" ? 1 : level == "hard" ? 2 : 3];
    }
    // printf and std::cout may be mixed here because the standard streams are synchronised with
    // C's by default, which keeps the heading above the rows.
    std::printf("%4zu  %4d %6d %4d %8d\n", start / bank::kQuizLength + 1, counts[0], counts[1], counts[2],
                counts[3]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage("no command given");
  // Help is looked for in the first argument alone; after a command, "--help" reaches parse and is
  // reported as an unknown option.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  const std::string command = args[0];
  const Arguments a = parse({args.begin() + 1, args.end()});
  // Option mistakes are told before the command's name is looked at, so with both wrong the option
  // is the one reported.
  if (!a.error.empty()) return usage(a.error);
  if (command == "build") return build(a);
  if (command == "check") return check(a);
  if (command == "show") return show(a);
  if (command == "position") return position(a);
  if (command == "source") return source(a);
  if (command == "levels") return levels(a);
  return usage("unknown command '" + command + "'");
}
