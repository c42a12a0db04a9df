// The web host's C++ side, natively: the browser's keys as BIOS words, the
// canvas handed only changed pictures, the waits, and the tones for WebAudio.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/web/web_host.h"
#include "host/render/monitor_colours.h"
#include "host/render/screen_renderer.h"
#include "host/web/web_speaker.h"
#include "pc/machine.h"

namespace {

using namespace std::chrono_literals;
using host::HostEvent;

// The page: a canvas the frames' areas are drawn onto, what each frame sent,
// and the sleeps it was asked for.
class FakePage : public host::WebPage {
 public:
  void showFrame(const host::WebFrame& frame) override {
    if (frame.width() != width || frame.height() != height) {
      width = frame.width();
      height = frame.height();
      canvas.assign(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    const std::uint8_t* in = frame.rgba();
    for (const host::PixelRect& area : frame.areas()) {
      for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
        for (int x = area.x_px; x < area.x_px + area.width_px; ++x, in += 4) {
          std::copy(in, in + 4, canvas.begin() + 4 * (static_cast<std::ptrdiff_t>(y) * width + x));
        }
      }
    }
    EXPECT_EQ(in, frame.rgba() + frame.rgbaBytes()) << "every byte sent belongs to an area";
    frames.push_back(frame.areas());
  }
  void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
  void showDrives(const std::string& text) override { drives.push_back(text); }

  std::uint32_t rgbAt(int x, int y) const {
    const std::size_t at = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    EXPECT_EQ(canvas[at + 3], 0xFF) << "opaque";
    return static_cast<std::uint32_t>(canvas[at]) << 16 | static_cast<std::uint32_t>(canvas[at + 1]) << 8 | canvas[at + 2];
  }
  // The canvas is the picture, pixel for pixel.
  bool shows(const host::Image& picture) const {
    if (picture.width != width || picture.height != height) return false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (rgbAt(x, y) != picture.rgbAt(x, y)) return false;
      }
    }
    return true;
  }

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> canvas;
  std::vector<std::vector<host::PixelRect>> frames;
  std::vector<int> sleeps;
  std::vector<std::string> drives;  // each time the page was told
};

bool within(const host::PixelRect& area, const host::PixelRect& bounds) {
  return area.width_px > 0 && area.height_px > 0 && area.x_px >= bounds.x_px && area.y_px >= bounds.y_px &&
         area.x_px + area.width_px <= bounds.x_px + bounds.width_px &&
         area.y_px + area.height_px <= bounds.y_px + bounds.height_px;
}

pc::MachineConfig monoOnly() {
  pc::MachineConfig config;
  config.colourAdapter = false;
  return config;
}

class WebHostTest : public ::testing::Test {
 protected:
  void SetUp() override { machine_.monoAdapter().setCursorHidden(true); }

  host::Image picture(bool blinkVisible, host::Monitor monitor = host::Monitor::Green) {
    host::RenderOptions options;
    options.blinkVisible = blinkVisible;
    options.monitor = host::monitorColours(monitor);
    return host::renderScreen(machine_.shownAdapter(), options);
  }
  // A character and its attribute at a cell of the 80-column text screen.
  void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    const auto at = static_cast<std::size_t>(2 * (row * 80 + column));
    machine_.monoAdapter().write(at, character);
    machine_.monoAdapter().write(at + 1, attribute);
  }

  pc::Machine machine_{monoOnly()};
  FakePage page_;
  host::WebHost host_{page_, host::monitorColours(host::Monitor::Green)};
};

TEST_F(WebHostTest, TheCanvasIsSentOnlyTheAreasThatChanged) {
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 1u);
  EXPECT_EQ(page_.frames[0], (std::vector<host::PixelRect>{{0, 0, 720, 350}}))
      << "the first picture whole, the monochrome adapter at its real size";
  EXPECT_TRUE(page_.shows(picture(true)));
  host_.present(machine_, false, false);
  EXPECT_EQ(page_.frames.size(), 1u) << "nothing blinks: nothing is sent";

  put(0, 0, 0xDB, 0x0F);  // a bright full block in the top left cell
  put(24, 79, 'x', 0x07);
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 2u);
  ASSERT_EQ(page_.frames[1].size(), 2u) << "two cells far apart: each its own area";
  EXPECT_EQ(page_.frames[1][0], (host::PixelRect{0, 0, 9, 14})) << "the full block's cell";
  EXPECT_TRUE(within(page_.frames[1][1], {711, 336, 9, 14})) << "the x's pixels, in its cell";
  EXPECT_EQ(page_.rgbAt(0, 0), host::monitorColours(host::Monitor::Green).bright);
  EXPECT_TRUE(page_.shows(picture(true)));

  put(10, 30, 'A', 0x07);  // two characters with one cell between them: one area
  put(10, 32, 'B', 0x07);
  machine_.monoAdapter().write(2 * (3 * 80 + 5), ' ');  // a write that changes nothing seen
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 3u);
  ASSERT_EQ(page_.frames[2].size(), 1u) << "two characters a cell apart: one area";
  EXPECT_TRUE(within(page_.frames[2][0], {270, 140, 27, 14}));
  EXPECT_GT(page_.frames[2][0].width_px, 9) << "both characters";
  EXPECT_TRUE(page_.shows(picture(true)));

  put(12, 40, 'C', 0x87);  // blinking
  host_.present(machine_, true, false);
  host_.present(machine_, false, false);
  ASSERT_EQ(page_.frames.size(), 5u);
  ASSERT_EQ(page_.frames[4].size(), 1u);
  EXPECT_TRUE(within(page_.frames[4][0], {360, 168, 9, 14})) << "the blink's phase: only the blinking cell";
  EXPECT_TRUE(page_.shows(picture(false)));

  host_.present(machine_, false, true);
  ASSERT_EQ(page_.frames.size(), 6u);
  EXPECT_EQ(page_.frames[5], (std::vector<host::PixelRect>{{0, 0, 720, 350}})) << "everything asked for: all of it";

  host_.setMonitor(host::monitorColours(host::Monitor::Amber));
  const auto events = host_.waitForInput(host::WallClock::now() + 10s);
  EXPECT_EQ(events, (std::vector<HostEvent>{{HostEvent::Kind::Redraw, 0}})) << "a new monitor redraws";
  host_.present(machine_, false, true);
  EXPECT_TRUE(page_.shows(picture(false, host::Monitor::Amber)));
}

TEST_F(WebHostTest, WithSteadyBlinkWhatBlinksStaysInItsVisiblePhase) {
  put(12, 24, 0x10, 0x87);  // a blinking marker
  host_.present(machine_, true, false);
  const host::Image shown = picture(true);
  ASSERT_FALSE(shown.rgb == picture(false).rgb) << "the marker is a blink one can see";
  host_.setSteadyBlink(true);
  EXPECT_EQ(host_.waitForInput(host::WallClock::now()), (std::vector<HostEvent>{{HostEvent::Kind::Redraw, 0}}))
      << "the screen is drawn again in the new way";
  const std::size_t frames = page_.frames.size();
  for (const bool phase : {false, true, false}) host_.present(machine_, phase, false);
  EXPECT_EQ(page_.frames.size(), frames) << "the blink's phases draw nothing";
  host_.present(machine_, false, true);
  EXPECT_TRUE(page_.shows(shown)) << "drawn whole in the hidden phase, the marker is there";

  host_.setSteadyBlink(false);
  host_.present(machine_, false, false);
  EXPECT_TRUE(page_.shows(picture(false))) << "blinking again: the hidden phase hides the marker";
  EXPECT_FALSE(page_.shows(shown));
}

TEST(WebHostDrives, ThePageIsToldWhichDiskIsInWhichDriveAndAgainAfterASwap) {
  pc::MachineConfig config = monoOnly();
  config.drives[0] = "/disks/game-disk";
  config.drives[1] = "/disks/question-disk";
  pc::Machine machine{config};
  FakePage page;
  host::WebHost host{page, host::monitorColours(host::Monitor::Green)};
  host.present(machine, true, false);
  host.present(machine, false, true);
  EXPECT_EQ(page.drives, (std::vector<std::string>{"A: game disk, B: question disk"})) << "told once while it holds";
  machine.dos().swapDrives('A', 'B');
  host.present(machine, true, false);
  EXPECT_EQ(page.drives.back(), "A: question disk, B: game disk");
  machine.dos().swapDrives('A', 'B');
  host.present(machine, true, false);
  EXPECT_EQ(page.drives, (std::vector<std::string>{"A: game disk, B: question disk", "A: question disk, B: game disk",
                                                   "A: game disk, B: question disk"}));
}

TEST(WebFrame, APictureOfAnotherSizeIsSentWhole) {
  host::WebFrame frame;
  host::Image small = host::Image::blank(320, 200);
  EXPECT_TRUE(frame.update(small, false));
  EXPECT_FALSE(frame.update(small, false)) << "the same picture: nothing to send";
  host::Image large = host::Image::blank(640, 200);
  EXPECT_TRUE(frame.update(large, false));
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{0, 0, 640, 200}}));
  EXPECT_EQ(frame.rgbaBytes(), 640u * 200u * 4u);
  large.put(639, 199, 0x123456);
  EXPECT_TRUE(frame.update(large, false));
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{639, 192, 1, 8}})) << "a colour text row is 8 pixels";
  EXPECT_EQ((std::vector<std::uint8_t>(frame.rgba() + 4 * 7, frame.rgba() + 4 * 8)),
            (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}))
      << "the area's last pixel, the changed one";
  frame.forget();
  EXPECT_TRUE(frame.update(large, false));
  EXPECT_EQ(frame.areas().size(), 1u);
  EXPECT_EQ(frame.areas()[0].width_px, 640) << "after the canvas was lost: whole";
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
