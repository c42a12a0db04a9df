#include "host/terminal/run_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <iostream>

#include "host/audio/background_audio.h"
#include "host/exit_status.h"
#include "host/log.h"
#include "host/quote.h"
#include "host/realtime/run_interactive.h"
#include "host/terminal/reader_terminal.h"
#include "host/terminal/terminal_host.h"

namespace host {

namespace {

std::string checkPictures(const std::string& value) {
  if (parsePictureChoice(value)) return {};
  return "--pictures takes auto, sixel, kitty, iterm or symbols, not " + quote(value);
}

constexpr std::array kTerminalOptions = {
    HostOption{"pictures", "KIND", "the colour pictures: auto (default), sixel, kitty,\niterm or symbols",
               &checkPictures},
    HostOption{"reader", nullptr, "plain lines for a screen reader or braille display:\nthe screen's text as it changes, no pictures\n(Ctrl+F11 reads the screen again, Ctrl+F12 the timer)",
               nullptr, true},
};

// Standard error goes nowhere while it lives (until restore): what libraries
// say there would spoil the game's screen.
class StandardErrorAside {
 public:
  StandardErrorAside() : saved_(::dup(STDERR_FILENO)) {
    if (const int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0) {
      ::dup2(devNull, STDERR_FILENO);
      ::close(devNull);
    }
  }
  ~StandardErrorAside() { restore(); }
  StandardErrorAside(const StandardErrorAside&) = delete;
  StandardErrorAside& operator=(const StandardErrorAside&) = delete;

  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_;
};

// The terminal's part in a run.
class TerminalRun : public InteractiveHost {
 public:
  TerminalRun(TerminalIo& terminal, TerminalSettings settings) : host_(terminal, std::move(settings)) {
    audio_.open();
  }

  DisplayAndInput& display() override { return host_; }
  SpeakerSink* sound() override { return &audio_; }
  void close() override {
    host_.close();
    // A sound card still opening says what it says into the aside too.
    audio_.close();
    errorAside_.restore();
  }
  // On the real terminal, where it stays readable, whatever standard error is.
  void showFatalText(const std::string& text) override { host_.writeAfterClose(text); }

 private:
  StandardErrorAside errorAside_;  // first: before the sound starts
  BackgroundAudio audio_;
  TerminalHost host_;
};

// The terminal's part in a run for a player with a screen reader.
class ReaderRun : public InteractiveHost {
 public:
  explicit ReaderRun(TerminalIo& terminal) : display_(terminal) { audio_.open(); }

  DisplayAndInput& display() override { return display_; }
  SpeakerSink* sound() override { return &audio_; }
  void close() override {
    display_.close();
    errorAside_.restore();
  }
  void showFatalText(const std::string& text) override { display_.writeAfterClose(text); }

 private:
  StandardErrorAside errorAside_;
  BackgroundAudio audio_;
  ReaderTerminal display_;
};

}  // namespace

const HostEntry kTerminalHost = {"terminal", kTerminalOptions, &terminalUsable, &runTerminalHost};

bool terminalUsable() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

int runTerminalHost(const HostSettings& options, const pc::MachineConfig& config) {
  TerminalSettings settings;
  settings.pictures = parsePictureChoice(options.get("pictures").value_or("auto")).value_or(PictureChoice::Auto);
  settings.environment = TerminalEnvironment::fromProcess();
  std::string codeset;
  if (!localeIsUtf8(codeset)) {
    // Said where it stays readable after the game, and in the log.
    const std::string note = "the locale's character set is " + codeset +
                             ", not UTF-8: the screen is drawn in ASCII and the line-drawing characters";
    std::cerr << "kwizzo: " << note << "\n";
    logLine(note);
    settings.charset = Charset::Ascii;
  }
  const bool plainLines = options.get("reader").has_value();
  TerminalIo terminal;
  std::string error;
  if (!terminal.open(error, plainLines)) {
    std::cerr << "kwizzo: " << error << "\n";
    return kUsageError;
  }
  if (plainLines) {
    ReaderRun run(terminal);
    return runInteractive(config, run);
  }
  TerminalRun run(terminal, std::move(settings));
  return runInteractive(config, run);
}

}  // namespace host
