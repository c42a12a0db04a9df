/*
 * Turns the command line into an Options value and picks the host that will run. The parser walks
 * the arguments once, looking a name up among the hosts' own options before the general ones that
 * take a value, and stops at the first error. Whether the host options given fit together is
 * checked after the walk, so their order does not matter there. chooseHost then works from the
 * parsed result: a host already settled is taken as it is, otherwise the table is searched in
 * order. Errors travel back as text, which stays empty on success.
 */
#include "app/options.h"

#include <cctype>
#include <system_error>

#include "host/quote.h"

namespace app {

namespace {

using host::quote;

// The names of the hosts, as --help and the messages list them: "a, b or c".
std::string hostNames(HostTable hosts) {
  // With hosts a, b and c the separators are "", ", " and " or ", which gives "a, b or c"; with
  // one host the first test wins and the name stands alone.
  std::string names;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    names += std::string(i == 0 ? "" : i + 1 == hosts.size() ? " or " : ", ") + hosts[i]->name;
  }
  return names;
}

// One option of --help: the option and its value in 22 columns, the text
// beside it, further lines of the text under it.
std::string helpLine(const std::string& option, const std::string& text) {
  std::string line = "  " + option;
  // The text starts at column 24: "  --help" is 8 characters long and gets 16 spaces. A line of 24
  // or more characters has no room for a gap, so its text starts on the next line.
  line += line.size() < 24 ? std::string(24 - line.size(), ' ') : "\n" + std::string(24, ' ');
  for (const char c : text) line += c == '\n' ? "\n" + std::string(24, ' ') : std::string(1, c);
  return line + "\n";
}

std::optional<char> driveLetter(const std::string& text) {
  // One letter, or a letter and a colon: "c" and "C:" both give 'C'. Empty text fails here, so
  // text[0] below exists.
  if (text.size() != 1 && !(text.size() == 2 && text[1] == ':')) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'D') return std::nullopt;
  return letter;
}

// The host option named `name`, and the host it belongs to.
std::pair<const host::HostEntry*, const host::HostOption*> hostOption(HostTable hosts, const std::string& name) {
  // The first match in table order wins, so two hosts with an option of the same name would both
  // lead to the earlier host. The pointers lead into the host entries themselves and own nothing.
  for (const host::HostEntry* entry : hosts) {
    for (const host::HostOption& option : entry->options) {
      if (name == std::string("--") + option.name) return {entry, &option};
    }
  }
  return {nullptr, nullptr};
}

// The option of `entry` that runs it without --host, as the messages name it.
std::string howToRun(const host::HostEntry& entry) {
  for (const host::HostOption& option : entry.options) {
    // A switch that chooses its host is a way of playing there, not the host's name.
    if (option.choosesHost && option.value != nullptr) return std::string("--") + option.name;
  }
  return std::string("--host ") + entry.name;
}

// Whether the options given go with `chosen`: its required option is there,
// and no other host's option was given.
std::string checkHostOptions(const Options& o, const host::HostEntry& chosen) {
  for (const auto& [entry, name] : o.hostOptionsGiven) {
    if (entry != &chosen) {
      return name + " is an option of the " + entry->name + " host (" + howToRun(*entry) + "), not of the " +
             chosen.name + " host";
    }
  }
  if (chosen.requiredOption != nullptr && !o.hostSettings.get(chosen.requiredOption)) {
    for (const host::HostOption& option : chosen.options) {
      if (option.name == std::string_view(chosen.requiredOption)) {
        // The message joins option.value, so a required option must be one that takes a value.
        return std::string("the ") + chosen.name + " host needs --" + option.name + " " + option.value;
      }
    }
  }
  return {};
}

}  // namespace

std::string usageText(HostTable hosts) {
  std::string text =
    "Usage: kwizzo [OPTION]...\n"
    "Play Kwizzo, the timed multiple-choice quiz game, on a virtual PC.\n"
    "\n"
    "Hosts:\n" +
    helpLine("--host NAME", hostNames(hosts) + "; without it, the first of them\nthat can run here");
  for (const host::HostEntry* entry : hosts) {
    if (entry->options.empty()) continue;
    text += std::string("\nThe ") + entry->name + " host:\n";
    for (const host::HostOption& option : entry->options) {
      text += helpLine(std::string("--") + option.name + (option.value != nullptr ? std::string(" ") + option.value : ""),
                       option.help);
    }
  }
  text +=
    "\n"
    "The virtual PC:\n"
    "  --adapters KIND       display adapters fitted: mono, colour or both (default)\n"
    "  --drive X=DIR         mount folder DIR as drive X (A to D) in place of its\n"
    "                        default disk; X= leaves the drive empty; repeatable\n"
    "  --current-drive X     the drive the game starts on (default A)\n"
    "  --data DIR            where your own disks live (default\n"
    "                        $XDG_DATA_HOME/kwizzo, else ~/.local/share/kwizzo)\n"
    "  --log FILE            the interactive hosts' log (default\n"
    "                        $XDG_STATE_HOME/kwizzo/kwizzo.log, else ~/.local/state/...)\n"
    "\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Exit status: the program's own (0, 1 after Ctrl-Break, 2 after Abort at a disk\n"
    "error, 3 after a missing file); 2 when kwizzo cannot start or write what was\n"
    "asked for.\n";
  return text;
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments, HostTable hosts) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  // Keeps what was parsed so far beside the message; callers have to look at error before they use
  // the options.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  const host::HostEntry* chosenByOption = nullptr;
  std::string choosingOption;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Splits at the first '=', so --drive=C=/games gives the name --drive and the value C=/games.
    // Arguments without the leading dashes are left whole.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      // Moves i on, so the loop does not read the value again as an option. The next argument is
      // taken whatever it looks like, which lets "-" be a value.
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
    // Host options are tried before the general ones below, so a host option named like one of
    // those would hide it.
    if (const auto [entry, option] = hostOption(hosts, name); entry != nullptr) {
      // An option without a value is a switch: given, it is "yes".
      if (option->value == nullptr && value) return fail("option " + quote(name) + " takes no value");
      const auto v = option->value == nullptr ? std::optional<std::string>("yes") : takeValue();
      if (!v) return fail("option " + quote(name) + " needs a value");
      if (option->check != nullptr) {
        if (std::string error = option->check(*v); !error.empty()) return fail(error);
      }
      o.hostSettings.set(option->name, *v);
      o.hostOptionsGiven.emplace_back(entry, name);
      // The first option that chooses a host decides. A later one that chooses another host is
      // still recorded in hostOptionsGiven, and checkHostOptions refuses it there.
      if (option->choosesHost && chosenByOption == nullptr) {
        chosenByOption = entry;
        choosingOption = name;
      }
      continue;
    }
    static const std::vector<std::string> kWithValue = {"--host", "--adapters", "--drive", "--current-drive",
                                                        "--data", "--log"};
    bool known = false;
    for (const auto& option : kWithValue) known = known || option == name;
    if (!known) return fail("unknown option " + quote(arguments[i]));
    const auto v = takeValue();
    if (!v) return fail("option " + quote(name) + " needs a value");
    if (name == "--host") {
      // Cleared first: with --host given twice, an unknown second name would otherwise leave the
      // first host in place and go unnoticed.
      o.host = nullptr;
      for (const host::HostEntry* entry : hosts) {
        if (*v == entry->name) o.host = entry;
      }
      if (o.host == nullptr) return fail("this build has no " + quote(*v) + " host; it has " + hostNames(hosts));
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
    } else if (name == "--drive") {
      const auto eq = v->find('=');
      // Without '=' eq is npos and substr gives the whole value. The test below has to come before
      // eq + 1 is used, which would then wrap round to 0 and take the whole value as the folder.
      const auto letter = driveLetter(v->substr(0, eq));
      if (eq == std::string::npos || !letter) {
        return fail("--drive takes X=DIR with X from A to D, not " + quote(*v));
      }
      std::filesystem::path folder = v->substr(eq + 1);
      std::error_code error;
      // An empty folder passes, since X= leaves the drive empty. With the error code, a path that
      // cannot be examined counts as no folder instead of throwing.
      if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return fail("--drive " + quote(*v) + ": no such folder");
      }
      o.disks.drives[static_cast<std::size_t>(*letter - 'A')] = folder;
    } else if (name == "--current-drive") {
      const auto letter = driveLetter(*v);
      if (!letter) return fail("--current-drive takes a drive from A to D, not " + quote(*v));
      o.currentDrive = *letter;
    } else if (name == "--data") {
      if (v->empty()) return fail("--data needs a folder");
      o.disks.dataDir = *v;
    } else if (name == "--log") {
      if (v->empty()) return fail("--log needs a file");
      o.logFile = *v;
    }
  }
  // Settled after the loop so that --host may stand before or after an option that chooses the
  // same host.
  if (chosenByOption != nullptr) {
    if (o.host != nullptr && o.host != chosenByOption) {
      return fail(choosingOption + " runs the " + chosenByOption->name + " host; it cannot go with --host " +
                  o.host->name);
    }
    o.host = chosenByOption;
  }
  if (o.host != nullptr) {
    if (std::string error = checkHostOptions(o, *o.host); !error.empty()) return fail(error);
  } else {
    // Which host runs is known only once it is chosen; an option of one that is
    // never chosen without being asked for cannot be meant.
    for (const auto& [entry, optionName] : o.hostOptionsGiven) {
      if (entry->usableByDefault == nullptr) {
        return fail(optionName + " is an option of the " + entry->name + " host (" + howToRun(*entry) + ")");
      }
    }
  }
  return parsed;
}

const host::HostEntry* chooseHost(const Options& options, HostTable hosts, std::string& error) {
  // A host asked for is returned without calling usableByDefault.
  if (options.host != nullptr) return options.host;
  for (const host::HostEntry* entry : hosts) {
    // A null function marks a host that has to be asked for. The search stops at the first match,
    // so hosts after it are not probed.
    if (entry->usableByDefault == nullptr || !entry->usableByDefault()) continue;
    // Another host's options (--pictures when a window opens) wait for a run in that host.
    if (entry->requiredOption != nullptr && !options.hostSettings.get(entry->requiredOption)) continue;
    return entry;
  }
  error = "no display or terminal to play in; to run headless: kwizzo --keys FILE --trace -";
  return nullptr;
}

}  // namespace app
