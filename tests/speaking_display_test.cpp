// Speaking the screen: the reader's lines handed to the speech service as the
// host's own display shows the screen, and the service missing said plainly.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "host/reader/speaking_display.h"
#include "host/reader/speech_service.h"
#include "pc/machine.h"

namespace {

// The host's own display: it shows nothing and hands over the keys it is given.
class QuietDisplay : public host::DisplayAndInput {
 public:
  void present(pc::Machine&, bool, bool) override { ++presents; }
  std::vector<host::HostEvent> waitForInput(host::WallTime) override { return std::exchange(events, {}); }
  void keyAwaited(pc::Machine&) override { ++waits; }
  int presents = 0;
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

TEST(SpeechService, WithoutASpeechServiceItSaysWhy) {
  host::SpeechService speech;
  std::string why;
  if (speech.open(why)) GTEST_SKIP() << "this machine has a speech service running";
  EXPECT_FALSE(speech.isOpen());
  EXPECT_NE(why.find("speech-dispatcher"), std::string::npos) << why;
  speech.say("nothing to say it with", true);  // harmless
}

}  // namespace
