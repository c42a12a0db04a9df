// Speaking the screen: the reader's lines handed to the speech service as the
// host's own display shows the screen, and the service missing said plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/reader/speaking_display.h"
#include "host/reader/speech_service.h"
#include "host/realtime/realtime_core.h"
#include "pc/machine.h"

namespace {

// The host's own display: it shows nothing and hands over the keys it is given.
class QuietDisplay : public host::DisplayAndInput {
 public:
  void present(pc::Machine&, bool, bool) override { ++presents; }
  std::vector<host::HostEvent> waitForInput(host::WallTime) override { return std::exchange(events, {}); }
  void keyAwaited(pc::Machine&) override { ++waits; }
  bool drawsCursorBlink() const override { return cursorBlinks; }
  bool drawsBlink() const override { return blinks; }
  int presents = 0;
  bool cursorBlinks = true;
  bool blinks = true;
  int waits = 0;
  std::vector<host::HostEvent> events;
};

void writeAt(pc::Machine& m, int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    m.video().setCursor(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(i), 0);
    m.video().writeCell(static_cast<std::uint8_t>(text[i]), 0x07, 0);
  }
}

TEST(SpeakingDisplay, SpeaksEachReadingAndANewScreenCutsThePreviousOneShort) {
  pc::MachineConfig config;
  config.colourAdapter = false;
  pc::Machine m(config);
  QuietDisplay shown;
  std::vector<std::pair<std::string, bool>> spoken;
  host::SpeakingDisplay display(shown, [&](const std::string& text, bool interrupt) { spoken.emplace_back(text, interrupt); });

  writeAt(m, 2, "Do you want sound? (Y or N)");
  writeAt(m, 0, "Configuration Menu");
  display.present(m, true, false);
  EXPECT_TRUE(spoken.empty()) << "not before the screen has settled";
  display.keyAwaited(m);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0], std::pair(std::string("Configuration Menu\nDo you want sound? (Y or N)\n"), true));
  EXPECT_EQ(shown.presents, 1);
  EXPECT_EQ(shown.waits, 1);

  shown.events = {host::keyEvent(0x316E)};
  EXPECT_EQ(display.waitForInput(host::WallClock::now()), std::vector<host::HostEvent>{host::keyEvent(0x316E)});
  writeAt(m, 2, "Do you want sound? (Y or N) n");
  writeAt(m, 4, "Select key for Answer A ->");
  display.present(m, true, false);
  display.keyAwaited(m);
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[1], std::pair(std::string("Do you want sound? (Y or N) n\nSelect key for Answer A ->\n"), false));
}

// What the core asks of the display about blinking is the host's own display's answer.
TEST(SpeakingDisplay, TellsWhatTheHostsDisplayDrawsOfTheBlink) {
  for (const bool cursor : {false, true}) {
    for (const bool blinks : {false, true}) {
      QuietDisplay shown;
      shown.cursorBlinks = cursor;
      shown.blinks = blinks;
      host::SpeakingDisplay display(shown, [](const std::string&, bool) {});
      EXPECT_EQ(display.drawsCursorBlink(), cursor);
      EXPECT_EQ(display.drawsBlink(), blinks);
    }
  }
}

// A display on a wall clock of its own that hands over each scripted event
// when its time (from the start) comes.
class ScriptedDisplay : public host::DisplayAndInput {
 public:
  struct At {
    std::chrono::milliseconds at;
    host::HostEvent event;
  };
  host::WallTime now() const override { return clock; }
  void present(pc::Machine&, bool, bool) override {}
  std::vector<host::HostEvent> waitForInput(host::WallTime deadline) override {
    if (++waits > 10000) throw std::runtime_error("the core waits on and on");
    if (next < script.size() && start + script[next].at <= deadline) {
      clock = std::max(clock, start + script[next].at);
      return {script[next++].event};
    }
    clock = std::max(clock, deadline);
    return {};
  }
  host::WallTime start = host::WallTime{} + std::chrono::hours(1000);
  host::WallTime clock = start;
  std::vector<At> script;
  std::size_t next = 0;
  int waits = 0;
};

// The player's keys for the reader (Ctrl+F11, Ctrl+F12 in the window) come
// to the speaking display as host events: it answers them at once, cutting
// short what is being said, and the game never sees them.
TEST(SpeakingDisplay, AnswersThePlayersKeysForTheScreenAndTheCountdownAtOnce) {
  using namespace std::chrono_literals;
  using host::HostEvent;
  pc::MachineConfig config;
  config.colourAdapter = false;
  pc::Machine m(config);
  ScriptedDisplay shown;
  shown.script = {
      {100ms, {HostEvent::Kind::ReadTimer, 0}},   // before anything keeps changing
      {900ms, {HostEvent::Kind::ReadTimer, 0}},   // the countdown stands at 95
      {1100ms, {HostEvent::Kind::ReadScreen, 0}},  // ...at 94
      {3000ms, host::keyEvent(0x1E61)},
  };
  std::vector<std::pair<std::string, bool>> spoken;
  host::SpeakingDisplay display(shown, [&](const std::string& text, bool interrupt) { spoken.emplace_back(text, interrupt); });
  host::RealtimeCore core(display, nullptr);
  std::uint16_t word = 0;
  pc::runProgram(m, core, nullptr, [&] {
    writeAt(m, 0, "Question 1-1");
    writeAt(m, 2, "A) Answer A");
    for (int left = 99; left >= 90; --left) {
      writeAt(m, 20, "Time: " + std::to_string(left));
      m.spend(std::chrono::nanoseconds(200ms).count());
    }
    word = m.readKeyWord();
    return 0;
  });
  EXPECT_EQ(word, 0x1E61) << "the reader's keys are no keys of the game's";
  const auto said = [&](const std::string& text) {
    return std::find(spoken.begin(), spoken.end(), std::pair(text, true)) != spoken.end();
  };
  EXPECT_TRUE(said("No countdown on the screen.\n"));
  EXPECT_TRUE(said("Time: 95\n"));
  EXPECT_TRUE(said("Question 1-1\nA) Answer A\nTime: 94\n"));
  // In the order asked, before the countdown's end is said.
  ASSERT_GE(spoken.size(), 3u);
  EXPECT_EQ(spoken[0].first, "No countdown on the screen.\n");
}

// While the game waits its clock stands at the wait's end, so the reader has
// nothing new to find in the middle of a wait: the display wakes for the
// game's own waits and pictures, not for the reader, and still says the
// question when it has settled and the countdown once it has stopped.
TEST(SpeakingDisplay, WakesOnlyForTheGamesWaitsAndStillSaysWhatSettles) {
  using namespace std::chrono_literals;
  pc::MachineConfig config;
  config.colourAdapter = false;
  pc::Machine m(config);
  ScriptedDisplay shown;
  shown.script = {{5000ms, host::keyEvent(0x1E61)}};
  std::vector<std::pair<std::string, bool>> spoken;
  host::SpeakingDisplay display(shown, [&](const std::string& text, bool interrupt) { spoken.emplace_back(text, interrupt); });
  host::RealtimeCore core(display, nullptr);
  constexpr int kSteps = 20;
  int wakesInCountdown = 0;
  pc::runProgram(m, core, nullptr, [&] {
    writeAt(m, 0, "Question 1-1");
    writeAt(m, 2, "A) Answer A");
    const int before = shown.waits;
    for (int left = 99; left > 99 - kSteps; --left) {
      writeAt(m, 20, "Time: " + std::to_string(left));
      m.spend(std::chrono::nanoseconds(105ms).count());
    }
    wakesInCountdown = shown.waits - before;
    m.readKeyWord();
    return 0;
  });
  // Each step of the countdown: its wait, and at most one more for the
  // picture of what the step drew.
  EXPECT_LE(wakesInCountdown, 2 * kSteps) << "the display woke for the reader in the middle of the game's waits";
  const auto said = [&](const std::string& text) {
    return std::any_of(spoken.begin(), spoken.end(), [&](const auto& entry) { return entry.first == text; });
  };
  EXPECT_TRUE(said("Question 1-1\nA) Answer A\n")) << "the question, once it settled";
  EXPECT_TRUE(said("Time: 80\n")) << "the countdown, once it stopped";
}

TEST(SpeechService, WithoutASpeechServiceItSaysWhy) {
  host::SpeechService speech;
  std::string why;
  if (speech.open(why)) GTEST_SKIP() << "this machine has a speech service running";
  EXPECT_FALSE(speech.isOpen());
  EXPECT_NE(why.find("speech-dispatcher"), std::string::npos) << why;
  speech.say("nothing to say it with", true);  // harmless
}

}  // namespace
