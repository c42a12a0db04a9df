// kwizzo-font: makes and shows the stroke font file qg.fnt of the game disk.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "hershey.h"
#include "pc/dos.h"

namespace {

constexpr const char* kUsage =
    "Usage: kwizzo-font COMMAND ...\n"
    "Make and show the stroke font file (qg.fnt) of a Kwizzo game disk.\n"
    "\n"
    "  build FONT.jhf -o FILE [--cap-height PIXELS]\n"
    "        make a font file from a Hershey font (for example\n"
    "        /usr/share/hershey-fonts/futural.jhf); its capitals stand PIXELS high\n"
    "        (default 18) at the size the title uses, 25\n"
    "  show FILE [--char C]\n"
    "        show the header and each glyph's strokes and picture\n";

int usage(const std::string& message) {
  std::cerr << "kwizzo-font: " << message << "\nTry 'kwizzo-font --help'.\n";
  return 2;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage("no command given");
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "build") {
    std::string input, output;
    double capHeight = 18;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "-o" && i + 1 < args.size()) {
        output = args[++i];
      } else if (args[i] == "--cap-height" && i + 1 < args.size()) {
        capHeight = std::atof(args[++i].c_str());
      } else if (input.empty() && args[i][0] != '-') {
        input = args[i];
      } else {
        return usage("unexpected '" + args[i] + "'");
      }
    }
    if (input.empty() || output.empty() || capHeight <= 0) return usage("build takes FONT.jhf -o FILE");
    const auto text = readFile(input);
    if (!text) return usage("cannot read '" + input + "'");
    std::string error;
    const auto glyphs = font::parseJhf(*text, error);
    if (!error.empty() || glyphs.size() < 95) {
      std::cerr << "kwizzo-font: " << input << ": " << (error.empty() ? "fewer than 95 glyphs" : error) << '\n';
      return 1;
    }
    const double scale = capHeight / (25.0 * font::capitalHeight(glyphs));
    const auto bytes = font::buildStrokeFont(glyphs, scale);
    if (!pc::saveAtomically(output, bytes)) {
      std::cerr << "kwizzo-font: cannot write '" << output << "'\n";
      return 1;
    }
    std::cout << output << ": " << bytes.size() << " bytes, characters 32 to " << 31 + std::min<std::size_t>(glyphs.size(), 96)
              << "\n";
    return 0;
  }
  if (args[0] == "show") {
    if (args.size() < 2) return usage("show takes a font file");
    int only = -1;
    if (args.size() == 4 && args[2] == "--char" && args[3].size() == 1) only = static_cast<unsigned char>(args[3][0]);
    const auto text = readFile(args[1]);
    if (!text) return usage("cannot read '" + args[1] + "'");
    const auto parsed = kwizzo::parseStrokeFont(std::vector<std::uint8_t>(text->begin(), text->end()));
    if (!parsed) {
      std::cerr << "kwizzo-font: " << args[1] << " is not a font the game loads\n";
      return 1;
    }
    std::cout << font::describeFont(*parsed, only);
    return 0;
  }
  return usage("unknown command '" + args[0] + "'");
}
