// kwizzo-font: makes and shows the stroke font file qg.fnt of the game disk.
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "hershey.h"
#include "pc/atomic_save.h"
#include "save_failure.h"

namespace {

// Runs one of two commands. The build path reads a Hershey font as text, parses it, scales its
// strokes to the wanted capital height and saves the encoded bytes. The show path reads a finished
// font file, parses it and prints a description. Both go through the whole command line before
// they open a file, and a wrong argument leaves through usage(), whose result main returns as the
// exit status.
constexpr const char* kUsage =
    "Usage: kwizzo-font COMMAND ...\n"
    "Make and show the stroke font file (qg.fnt) of a Kwizzo game disk.\n"
    "\n"
    "  build FONT.jhf -o FILE [--cap-height PIXELS]\n"
    "        make a font file from a Hershey font (for example\n"
    "        /usr/share/hershey-fonts/futural.jhf); its capitals stand PIXELS high\n"
    "        (default 18) at the size the title uses, 25\n"
    "  show FILE [--char C]\n"
    "        show the header and each glyph's strokes and picture, or only those\n"
    "        of character C (one printable ASCII character)\n"
    "  --help\n"
    "        show this help and exit\n"
    "\n"
    "Exit status: 0 done, 1 a font that is wrong or a file that could not be\n"
    "written, 2 a bad command line or a file that could not be read.\n";

constexpr double kMostCapHeight = 200;  // the height of the colour screen

int usage(const std::string& message) {
  std::cerr << "kwizzo-font: " << message << "\nTry 'kwizzo-font --help'.\n";
  return 2;
}

// A text from the command line as a message shows it: bytes outside
// printable ASCII as \xHH.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 is negative and would print as more than two hex
    // digits; unsigned, it gives \xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out + "'";
}

std::optional<double> parseCapHeight(const std::string& text) {
  // strtod skips leading blanks, so " 18" would otherwise pass the test of the end pointer below.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The number must use up the whole text: "18px" stops after two of its four characters and is
  // refused. The range test is negated so that NaN, which fails every comparison, is refused too.
  if (end != text.c_str() + text.size() || !(value >= 1 && value <= kMostCapHeight)) return std::nullopt;
  return value;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty string, not nullopt, so it is left to the parsers to judge.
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
      if (args[i] == "-o" || args[i] == "--cap-height") {
        if (i + 1 == args.size()) return usage(args[i] + " needs a value");
        if (args[i] == "-o") {
          // Takes the next argument whatever it looks like, even with a leading dash, and steps
          // past it so that the loop does not read it as the input. A repeated option replaces the
          // earlier value.
          output = args[++i];
          continue;
        }
        const auto height = parseCapHeight(args[++i]);
        if (!height) {
          return usage("--cap-height takes the capitals' height in pixels, from 1 to 200 (the screen's height), not " +
                       quoted(args[i]));
        }
        capHeight = *height;
      } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
        input = args[i];
      } else {
        // A second input, an empty argument and an unknown option all end here.
        return usage("unexpected " + quoted(args[i]));
      }
    }
    if (input.empty() || output.empty()) return usage("build takes FONT.jhf -o FILE");
    const auto text = readFile(input);
    if (!text) return usage("cannot read '" + input + "'");
    std::string error;
    const auto glyphs = font::parseJhf(*text, error);
    // Codes 32 to 126 make 95 characters, the fewest accepted.
    if (!error.empty() || glyphs.size() < 95) {
      std::cerr << "kwizzo-font: " << input << ": " << (error.empty() ? "fewer than 95 glyphs" : error) << '\n';
      return 1;
    }
    // Size 25 times this scale times the capitals' height in font units gives capHeight: for
    // capitals 21 units high, 18 / (25 * 21) is about 0.034.
    const double scale = capHeight / (25.0 * font::capitalHeight(glyphs));
    const auto bytes = font::buildStrokeFont(glyphs, scale);
    std::string problem = tools::folderProblem(output);
    if (problem.empty()) {
      // Tried only if the folder check found nothing; either failure ends in the one message
      // below.
      if (const pc::SaveResult saved = pc::saveAtomically(output, bytes); !saved) {
        problem = tools::describeSaveFailure(output, saved);
      }
    }
    if (!problem.empty()) {
      std::cerr << "kwizzo-font: cannot write '" << output << "': " << problem << '\n';
      return 1;
    }
    // 95 glyphs end at 31 + 95 = 126; from 96 glyphs on, the range shown stops at 127.
    std::cout << output << ": " << bytes.size() << " bytes, characters 32 to " << 31 + std::min<std::size_t>(glyphs.size(), 96)
              << "\n";
    return 0;
  }
  if (args[0] == "show") {
    std::string file;
    // No character code is negative, so -1 can stand for no choice.
    int only = -1;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--char") {
        if (i + 1 == args.size()) return usage("--char needs a character");
        const std::string& c = args[++i];
        // The length is counted in bytes, so an accented letter in UTF-8, two bytes long, is
        // refused here.
        if (c.size() != 1 || static_cast<unsigned char>(c[0]) < 32 || static_cast<unsigned char>(c[0]) > 126) {
          return usage("--char takes one printable ASCII character (codes 32 to 126), as the font holds no "
                       "other, not " + quoted(c));
        }
        only = static_cast<unsigned char>(c[0]);
      } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
        file = args[i];
      } else {
        return usage("unexpected " + quoted(args[i]));
      }
    }
    if (file.empty()) return usage("show takes a font file");
    const auto text = readFile(file);
    if (!text) return usage("cannot read '" + file + "'");
    const auto parsed = kwizzo::parseStrokeFont(std::vector<std::uint8_t>(text->begin(), text->end()));
    if (!parsed) {
      // Status 1, as the file was read but its contents were refused; an unreadable file gives 2
      // above.
      std::cerr << "kwizzo-font: " << file << " is not a font the game loads\n";
      return 1;
    }
    std::cout << font::describeFont(*parsed, only);
    return 0;
  }
  return usage("unknown command '" + args[0] + "'");
}
