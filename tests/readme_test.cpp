// The README's examples work as printed, on a machine where the game never ran.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "test_support.h"

namespace {

// The lines of the README that pipe keys into the script host.
std::vector<std::string> scriptExamples() {
  std::istringstream readme(kt::readFile(kt::fs::path(KWIZZO_SOURCE_DIR) / "README.md"));
  std::vector<std::string> examples;
  for (std::string line; std::getline(readme, line);) {
    // A command counts only if it stands whole on one line, from "printf" at the first column to
    // the pipe into the program.
    if (line.rfind("printf ", 0) == 0 && line.find("| build/kwizzo --keys -") != std::string::npos) {
      examples.push_back(line);
    }
  }
  return examples;
}

TEST(Readme, TheScriptHostExamplesRunAsPrintedOnAFreshMachine) {
  const auto examples = scriptExamples();
  // Without this check a README with no such lines would pass, since the loop below would run
  // nothing.
  ASSERT_FALSE(examples.empty()) << "the README shows how to run the script host";
  for (std::string example : examples) {
    kt::TempDir dir;
    // The command changes to a temporary folder, where the README's relative path would lead
    // nowhere.
    example = std::regex_replace(example, std::regex("build/kwizzo"), KWIZZO_PROGRAM);
    // The pipeline runs inside "sh -c" so that both of its sides get the fresh HOME and TMPDIR;
    // its double quotes are escaped to survive the outer quotes.
    const std::string command = "cd " + dir.path().string() + " && HOME=" + dir.folder("home").string() +
                                " XDG_DATA_HOME= XDG_STATE_HOME= TMPDIR=" + dir.folder("tmp").string() + " sh -c \"" +
                                std::regex_replace(example, std::regex("\""), "\\\"") + "\" > trace";
    const int raw = std::system(command.c_str());
    // The value from system() is a wait status, so WEXITSTATUS means something only after a normal
    // exit.
    ASSERT_TRUE(WIFEXITED(raw)) << example;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << example;
    std::istringstream trace(kt::readFile(dir.path() / "trace"));
    std::string last;
    for (std::string line; std::getline(trace, line);) {
      // Later screens replace earlier ones, so the one checked is where the example ends.
      if (line.find("\"ev\":\"screen\"") != std::string::npos) last = line;
    }
    const kt::Value screen = testing_json::parse(last);
    EXPECT_NE(kt::screenDump(screen).find(" A) "), std::string::npos)
        << example << "\nends on a question, not elsewhere:\n" << kt::screenDump(screen);
    // With the XDG variables empty, a program that follows their defaults would write under
    // HOME/.local.
    EXPECT_FALSE(kt::fs::exists(dir.path() / "home" / ".local")) << "the player's disks were left alone";
  }
}

// The options ("--name") that a program's --help lists.
std::set<std::string> helpOptions(const std::string& program, const kt::TempDir& dir) {
  const kt::fs::path help = dir.path() / "help.txt";
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that gives
  // back a value.
  EXPECT_EQ(std::system((program + " --help >" + help.string()).c_str()), 0) << program;
  const std::string text = kt::readFile(help);
  const std::regex option("--[a-z][a-z-]*");
  std::set<std::string> options;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  return options;
}

TEST(Docs, TheManPagesAndTheReadmeSynopsisNameEveryOptionTheHelpLists) {
  kt::TempDir dir;
  const kt::fs::path source = KWIZZO_SOURCE_DIR;
  const std::pair<std::string, const char*> programs[] = {
      {KWIZZO_PROGRAM, "man/kwizzo.6"}, {KWIZZO_BANK_TOOL, "man/kwizzo-bank.1"}, {KWIZZO_FONT_TOOL, "man/kwizzo-font.1"}};
  for (const auto& [program, page] : programs) {
    const std::string man = kt::readFile(source / page);
    const auto options = helpOptions(program, dir);
    // This also catches a help text the pattern finds nothing in, which would leave the loop below
    // with nothing to compare.
    EXPECT_TRUE(options.count("--help") == 1) << program << " --help lists its options";
    for (const std::string& option : options) {
      // troff writes each hyphen of an option as "\-".
      EXPECT_NE(man.find(std::regex_replace(option, std::regex("-"), "\\-")), std::string::npos)
          << page << " does not name " << option;
    }
  }
  const std::string readme = kt::readFile(source / "README.md");
  const auto start = readme.find("```\nkwizzo [");
  ASSERT_NE(start, std::string::npos) << "the README has a synopsis";
  // The search for the closing fence starts three characters on, past the opening fence itself.
  const std::string synopsis = readme.substr(start, readme.find("```", start + 3) - start);
  for (const std::string& option : helpOptions(KWIZZO_PROGRAM, dir)) {
    if (option == "--help" || option == "--version") continue;
    // The space after the name keeps a longer option with the same beginning from standing in for
    // this one.
    EXPECT_NE(synopsis.find(option + " "), std::string::npos) << "the README's synopsis lacks " << option;
  }
}

}  // namespace
