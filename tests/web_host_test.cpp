// The web host's C++ side, natively: the browser's keys as BIOS words, the
// canvas handed only changed pictures, the waits, and the tones for WebAudio.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "host/web/web_host.h"
#include "host/render/monitor_colours.h"
#include "host/web/web_speaker.h"
#include "pc/machine.h"

namespace {

std::vector<std::uint8_t> rgbaOf(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 0xFF};
}

using namespace std::chrono_literals;
using host::HostEvent;

// The page: the pictures it was handed and the sleeps it was asked for.
class FakePage : public host::WebPage {
 public:
  void showFrame(const host::WebFrame& frame) override {
    frames.emplace_back(frame.rgba(), frame.rgba() + 4 * frame.width() * frame.height());
    sizes.emplace_back(frame.width(), frame.height());
  }
  void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }

  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<std::pair<int, int>> sizes;
  std::vector<int> sleeps;
};

pc::MachineConfig monoOnly() {
  pc::MachineConfig config;
  config.colourAdapter = false;
  return config;
}

class WebHostTest : public ::testing::Test {
 protected:
  void SetUp() override { machine_.monoAdapter().setCursorHidden(true); }

  pc::Machine machine_{monoOnly()};
  FakePage page_;
  host::WebHost host_{page_, host::monitorColours(host::Monitor::Green)};
};

TEST_F(WebHostTest, TheCanvasGetsAPictureOnlyWhenItChanged) {
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 1u);
  EXPECT_EQ(page_.sizes[0], std::make_pair(720, 350)) << "the monochrome adapter at its real size";
  host_.present(machine_, false, false);
  EXPECT_EQ(page_.frames.size(), 1u) << "nothing blinks: the same picture is not sent again";

  machine_.monoAdapter().write(0, 0xDB);  // a full block in the top left cell
  machine_.monoAdapter().write(1, 0x0F);
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 2u);
  const std::vector<std::uint8_t>& rgba = page_.frames[1];
  EXPECT_EQ((std::vector<std::uint8_t>{rgba[0], rgba[1], rgba[2], rgba[3]}),
            rgbaOf(host::monitorColours(host::Monitor::Green).bright))
      << "the green monitor's bright level, opaque";

  host_.present(machine_, true, true);
  EXPECT_EQ(page_.frames.size(), 3u) << "everything asked for: sent again though unchanged";

  host_.setMonitor(host::monitorColours(host::Monitor::Amber));
  const auto events = host_.waitForInput(host::WallClock::now() + 10s);
  EXPECT_EQ(events, (std::vector<HostEvent>{{HostEvent::Kind::Redraw, 0}})) << "a new monitor redraws";
  host_.present(machine_, true, true);
  ASSERT_EQ(page_.frames.size(), 4u);
  EXPECT_EQ((std::vector<std::uint8_t>(page_.frames[3].begin(), page_.frames[3].begin() + 4)),
            rgbaOf(host::monitorColours(host::Monitor::Amber).bright))
      << "the amber monitor's bright level";
}

TEST_F(WebHostTest, WaitsSleepUntilTheDeadlineUnlessInputIsThere) {
  EXPECT_TRUE(host_.waitForInput(host::WallClock::now() + 10s).empty());
  ASSERT_EQ(page_.sleeps.size(), 1u);
  EXPECT_GT(page_.sleeps[0], 9000);
  EXPECT_LE(page_.sleeps[0], 10000);

  host_.waitForInput(host::WallClock::now() - 5s);
  EXPECT_EQ(page_.sleeps.back(), 0) << "a deadline gone by is no wait";
  host_.waitForInput(host::WallClock::now() + 48h);
  EXPECT_EQ(page_.sleeps.back(), 3'600'000) << "at most an hour at a time";

  const pc::KeyLocks unlocked;
  EXPECT_TRUE(host_.key("KeyN", true, unlocked));
  EXPECT_TRUE(host_.key("KeyN", false, unlocked));
  EXPECT_TRUE(host_.key("ControlLeft", true, unlocked)) << "a key of the PC's: the page keeps it";
  EXPECT_TRUE(host_.key("Pause", true, unlocked));
  EXPECT_TRUE(host_.key("Pause", true, unlocked)) << "held: Ctrl-Break once";
  EXPECT_TRUE(host_.key("F12", true, unlocked)) << "the screen reader's key: the page keeps it";
  EXPECT_TRUE(host_.key("F12", true, unlocked)) << "held: the countdown is read once";
  EXPECT_TRUE(host_.key("F12", false, unlocked));
  EXPECT_TRUE(host_.key("ControlLeft", false, unlocked));
  EXPECT_TRUE(host_.key("F12", true, unlocked));
  EXPECT_TRUE(host_.key("F12", true, unlocked)) << "held: the disks swap once";
  EXPECT_FALSE(host_.key("F13", true, unlocked)) << "no key of the PC's: the browser's";
  EXPECT_FALSE(host_.key("", true, unlocked));
  const std::size_t sleeps = page_.sleeps.size();
  const auto events = host_.waitForInput(host::WallClock::now() + 10s);
  EXPECT_EQ(page_.sleeps.size(), sleeps) << "input waiting: no sleep";
  EXPECT_EQ(events, (std::vector<HostEvent>{{HostEvent::Kind::Key, 0x316E},
                                            {HostEvent::Kind::CtrlBreak, 0},
                                            {HostEvent::Kind::ReadTimer, 0},
                                            {HostEvent::Kind::SwapDisks, 0}}));
  EXPECT_TRUE(host_.waitForInput(host::WallClock::now()).empty()) << "each event is handed over once";
}

TEST(WebTone, SoundsWhileTheSpeakerFollowsTheTimerAtAPitchOneHears) {
  struct Case {
    std::uint32_t divisor;
    std::uint8_t gates;
    bool audible;
  };
  const Case cases[] = {
      {1193, 3, true},   // 1000 Hz
      {1193, 1, false},  // the timer runs, the speaker does not follow it
      {1193, 2, false},  // the speaker's data bit alone
      {1193, 0, false},
      {60, 3, true},     // 19886 Hz
      {37, 3, false},    // the 32 kHz silent tick
      {0, 3, true},      // 0 counts as 65536: 18.2 Hz
  };
  for (const Case& c : cases) {
    const host::WebTone tone = host::webTone({0, c.divisor, c.gates});
    EXPECT_EQ(tone.audible, c.audible) << c.divisor << " " << int(c.gates);
    EXPECT_NEAR(tone.frequencyHz, 1193182.0 / (c.divisor == 0 ? 65536 : c.divisor), 1e-6);
  }
}

TEST(WebSpeaker, HandsEachChangeOfTheToneToThePageAtItsWallTime) {
  struct Played {
    double wallMs;
    host::WebTone tone;
  };
  std::vector<Played> played;
  const host::WallTime origin = host::WallTime{} + 5000h;
  host::WebSpeaker speaker([&](double wallMs, const host::WebTone& tone) { played.push_back({wallMs, tone}); },
                           [&](pc::Nanoseconds t) { return origin + std::chrono::nanoseconds(t); });
  speaker.change({250 * pc::kMillisecond, 1193, 3});
  speaker.change({260 * pc::kMillisecond, 1193, 3});  // the same tone again: nothing new
  speaker.change({300 * pc::kMillisecond, 1193, 0});
  ASSERT_EQ(played.size(), 2u);
  const double originMs = host::WebSpeaker::wallMs(origin);
  EXPECT_DOUBLE_EQ(played[0].wallMs, originMs + 250.0);
  EXPECT_TRUE(played[0].tone.audible);
  EXPECT_DOUBLE_EQ(played[1].wallMs, originMs + 300.0);
  EXPECT_FALSE(played[1].tone.audible);

  speaker.change({400 * pc::kMillisecond, 2386, 3});
  speaker.pause(true);
  speaker.pause(false);
  ASSERT_EQ(played.size(), 5u);
  EXPECT_FALSE(played[3].tone.audible) << "a pause silences the tone";
  EXPECT_TRUE(played[4].tone.audible) << "and the end of the pause brings it back";
  EXPECT_NEAR(played[4].tone.frequencyHz, 500.08, 0.01);
}

}  // namespace
