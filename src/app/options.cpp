#include "app/options.h"

#include <cctype>

#include "host/quote.h"
#include <system_error>

namespace host {

const char* hostName(HostKind kind) {
  switch (kind) {
    case HostKind::Script: return "script";
    case HostKind::Terminal: return "terminal";
    case HostKind::Window: return "window";
    case HostKind::Default: break;
  }
  return "default";
}

std::string usageText(const std::vector<std::string>& hostNames) {
  std::string names;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == hostNames.size() ? " or " : ", ") + hostNames[i];
  }
  std::string text =
    "Usage: kwizzo [OPTION]...\n"
    "Play Kwizzo, the timed multiple-choice quiz game, on a virtual PC.\n"
    "\n"
    "Hosts:\n"
    "  --host NAME           " + names + "\n"
    "  --keys FILE           run headless from a keys file (- for standard input);\n"
    "                        implies --host script\n"
    "  --trace FILE          with --keys: write the trace as JSON Lines (- for\n"
    "                        standard output)\n"
    "  --wav FILE            with --keys: write the speaker's sound as a WAV file\n"
    "  --shots DIR           with --keys: write each screen of the trace as a PNG in DIR\n"
    "  --pictures KIND       the terminal's colour pictures: auto (default), sixel,\n"
    "                        kitty, iterm or symbols\n"
    "\n"
    "The virtual PC:\n"
    "  --adapters KIND       display adapters fitted: mono, colour or both (default)\n"
    "  --monitor COLOUR      the window's monochrome monitor: green (default), amber\n"
    "                        or white\n"
    "  --drive X=DIR         mount folder DIR as drive X (A to D); repeatable; any\n"
    "                        --drive replaces the default disks\n"
    "  --current-drive X     the drive the game starts on (default A)\n"
    "  --data DIR            where your own disks live (default\n"
    "                        $XDG_DATA_HOME/kwizzo, else ~/.local/share/kwizzo)\n"
    "  --log FILE            the interactive hosts' log (default\n"
    "                        $XDG_STATE_HOME/kwizzo/kwizzo.log, else ~/.local/state/...)\n"
    "\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n";
  return text;
}

namespace {

std::optional<char> driveLetter(const std::string& text) {
  if (text.size() != 1 && !(text.size() == 2 && text[1] == ':')) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'D') return std::nullopt;
  return letter;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--version") {
      o.version = true;
      continue;
    }
    static const std::vector<std::string> kWithValue = {
        "--host", "--keys", "--trace", "--wav", "--shots", "--adapters", "--monitor", "--drive", "--current-drive",
        "--data", "--log", "--pictures"};
    bool known = false;
    for (const auto& option : kWithValue) known = known || option == name;
    if (!known) return fail("unknown option " + quote(arguments[i]));
    const auto v = takeValue();
    if (!v) return fail("option " + quote(name) + " needs a value");
    if (name == "--host") {
      if (*v == "script") {
        o.host = HostKind::Script;
      } else if (*v == "terminal") {
        o.host = HostKind::Terminal;
      } else if (*v == "window") {
        o.host = HostKind::Window;
      } else {
        return fail("--host takes terminal, window or script, not " + quote(*v));
      }
    } else if (name == "--keys") {
      o.keysFile = *v;
    } else if (name == "--trace") {
      o.traceFile = *v;
    } else if (name == "--wav") {
      o.wavFile = *v;
    } else if (name == "--shots") {
      if (v->empty()) return fail("--shots needs a folder");
      o.shotsDir = *v;
    } else if (name == "--adapters") {
      if (*v == "mono") {
        o.monoAdapter = true;
        o.colourAdapter = false;
      } else if (*v == "colour" || *v == "color") {
        o.monoAdapter = false;
        o.colourAdapter = true;
      } else if (*v == "both") {
        o.monoAdapter = o.colourAdapter = true;
      } else {
        return fail("--adapters takes mono, colour or both, not " + quote(*v));
      }
    } else if (name == "--monitor") {
      const auto monitor = monitorNamed(*v);
      if (!monitor) return fail("--monitor takes green, amber or white, not '" + *v + "'");
      o.monitor = *monitor;
    } else if (name == "--drive") {
      const auto eq = v->find('=');
      const auto letter = driveLetter(v->substr(0, eq));
      if (eq == std::string::npos || !letter || eq + 1 == v->size()) {
        return fail("--drive takes X=DIR with X from A to D, not " + quote(*v));
      }
      std::filesystem::path folder = v->substr(eq + 1);
      std::error_code error;
      if (!std::filesystem::is_directory(folder, error)) {
        return fail("--drive " + quote(*v) + ": no such folder");
      }
      o.drives[static_cast<std::size_t>(*letter - 'A')] = folder;
      o.drivesGiven = true;
    } else if (name == "--current-drive") {
      const auto letter = driveLetter(*v);
      if (!letter) return fail("--current-drive takes a drive from A to D, not " + quote(*v));
      o.currentDrive = *letter;
    } else if (name == "--data") {
      if (v->empty()) return fail("--data needs a folder");
      o.dataDir = *v;
    } else if (name == "--log") {
      if (v->empty()) return fail("--log needs a file");
      o.logFile = *v;
    } else if (name == "--pictures") {
      if (*v != "auto" && *v != "sixel" && *v != "kitty" && *v != "iterm" && *v != "symbols") {
        return fail("--pictures takes auto, sixel, kitty, iterm or symbols, not '" + *v + "'");
      }
      o.pictures = *v;
    }
  }
  if (o.keysFile) {
    if (o.host != HostKind::Default && o.host != HostKind::Script) {
      return fail("--keys runs the script host; it cannot go with another --host");
    }
    o.host = HostKind::Script;
  }
  if ((o.traceFile || o.wavFile || o.shotsDir) && o.host != HostKind::Script) {
    return fail("--trace, --wav and --shots go with --keys");
  }
  if (o.host == HostKind::Script && !o.keysFile) return fail("the script host needs --keys FILE");
  return parsed;
}

}  // namespace host
