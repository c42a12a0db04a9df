// The README's examples work as printed, on a machine where the game never ran.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "test_support.h"

namespace {

// The lines of the README that pipe keys into the script host.
std::vector<std::string> scriptExamples() {
  std::istringstream readme(kt::readFile(kt::fs::path(KWIZZO_SOURCE_DIR) / "README.md"));
  std::vector<std::string> examples;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("printf ", 0) == 0 && line.find("| build/kwizzo --keys -") != std::string::npos) {
      examples.push_back(line);
    }
  }
  return examples;
}

TEST(Readme, TheScriptHostExamplesRunAsPrintedOnAFreshMachine) {
  const auto examples = scriptExamples();
  ASSERT_FALSE(examples.empty()) << "the README shows how to run the script host";
  for (std::string example : examples) {
    kt::TempDir dir;
    example = std::regex_replace(example, std::regex("build/kwizzo"), KWIZZO_PROGRAM);
    const std::string command = "cd " + dir.path().string() + " && HOME=" + dir.folder("home").string() +
                                " XDG_DATA_HOME= XDG_STATE_HOME= TMPDIR=" + dir.folder("tmp").string() + " sh -c \"" +
                                std::regex_replace(example, std::regex("\""), "\\\"") + "\" > trace";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << example;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << example;
    std::istringstream trace(kt::readFile(dir.path() / "trace"));
    std::string last;
    for (std::string line; std::getline(trace, line);) {
      if (line.find("\"ev\":\"screen\"") != std::string::npos) last = line;
    }
    const kt::Value screen = testing_json::parse(last);
    EXPECT_NE(kt::screenDump(screen).find(" A) "), std::string::npos)
        << example << "\nends on a question, not elsewhere:\n" << kt::screenDump(screen);
    EXPECT_FALSE(kt::fs::exists(dir.path() / "home" / ".local")) << "the player's disks were left alone";
  }
}

}  // namespace
