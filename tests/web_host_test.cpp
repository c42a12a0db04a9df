// The web host's C++ side, natively: the browser's keys as BIOS words, the
// canvas handed only changed pictures, the waits, and the tones for WebAudio.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/web/web_host.h"
#include "host/render/monitor_colours.h"
#include "host/render/screen_renderer.h"
#include "host/audio/speaker_renderer.h"
#include "host/web/web_speaker.h"
#include "pc/machine.h"

namespace {

using namespace std::chrono_literals;
using host::HostEvent;

// The page: a canvas the frames' areas are drawn onto, what each frame sent,
// and the sleeps it was asked for.
class FakePage : public host::WebPage {
 public:
  // Builds the canvas from the areas alone, as a page would. A new size clears it to zero, alpha
  // included, so a pixel that is not sent afterwards fails the opacity check in rgbAt.
  void showFrame(const host::WebFrame& frame) override {
    if (frame.width() != width || frame.height() != height) {
      width = frame.width();
      height = frame.height();
      canvas.assign(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    const std::uint8_t* in = frame.rgba();
    // The pixels of all areas lie end to end in one buffer, so the read pointer runs on from one
    // area to the next and is not reset.
    for (const host::PixelRect& area : frame.areas()) {
      for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
        for (int x = area.x_px; x < area.x_px + area.width_px; ++x, in += 4) {
          std::copy(in, in + 4, canvas.begin() + 4 * (static_cast<std::ptrdiff_t>(y) * width + x));
        }
      }
    }
    // Ending short of the buffer's end means surplus bytes; ending past it means that the areas
    // claim more pixels than were sent.
    EXPECT_EQ(in, frame.rgba() + frame.rgbaBytes()) << "every byte sent belongs to an area";
    frames.push_back(frame.areas());
  }
  // Returns at once, so the tests can ask for waits of hours and look at the length asked for.
  void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
  void showDrives(const std::string& text) override { drives.push_back(text); }

  // Packs the canvas's red, green, blue and alpha bytes as 0xRRGGBB, to compare with Image::rgbAt
  // and the monitor colours. A frame must have been shown before, as the canvas starts empty.
  std::uint32_t rgbAt(int x, int y) const {
    const std::size_t at = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    EXPECT_EQ(canvas[at + 3], 0xFF) << "opaque";
    return static_cast<std::uint32_t>(canvas[at]) << 16 | static_cast<std::uint32_t>(canvas[at + 1]) << 8 | canvas[at + 2];
  }
  // The canvas is the picture, pixel for pixel.
  bool shows(const host::Image& picture) const {
    // Sizes are compared first, because the loops below read both pictures with the same
    // coordinates.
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
  // The areas of each frame shown, one entry a call, so the size of the list tells whether a
  // present sent anything.
  std::vector<std::vector<host::PixelRect>> frames;
  std::vector<int> sleeps;
  std::vector<std::string> drives;  // each time the page was told
};

// Edges may touch: {711, 336, 9, 14} ends at 720 and 350, just inside a 720 by 350 screen. An
// empty area is refused, or a frame that sends no pixels could pass.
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

// The tests write to the machine's video memory, present it through host_, and compare the canvas
// FakePage put together with a picture rendered whole from the same memory.
class WebHostTest : public ::testing::Test {
 protected:
  // With the cursor hidden, a screen without blinking characters looks the same in both blink
  // phases, which the tests that count frames rely on.
  void SetUp() override { machine_.monoAdapter().setCursorHidden(true); }

  // The reference picture, rendered from the memory as it stands now, so it has to be taken after
  // the last write and with the phase and monitor that the canvas is meant to show.
  host::Image picture(bool blinkVisible, host::Monitor monitor = host::Monitor::Green) {
    host::RenderOptions options;
    options.blinkVisible = blinkVisible;
    options.monitor = host::monitorColours(monitor);
    return host::renderScreen(machine_.shownAdapter(), options);
  }
  // A character and its attribute at a cell of the 80-column text screen.
  void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    // A cell is two bytes, the character and then its attribute: row 24, column 79 is at 2 * (24 *
    // 80 + 79) = 3998, its attribute at 3999.
    const auto at = static_cast<std::size_t>(2 * (row * 80 + column));
    machine_.monoAdapter().write(at, character);
    machine_.monoAdapter().write(at + 1, attribute);
  }

  // host_ is built with page_, so page_ has to be declared before it: members are built in this
  // order and destroyed in reverse.
  pc::Machine machine_{monoOnly()};
  FakePage page_;
  host::WebHost host_{page_, host::monitorColours(host::Monitor::Green)};
};

TEST_F(WebHostTest, TheCanvasIsSentOnlyTheAreasThatChanged) {
  // The second argument is the blink phase, true for visible, and the third asks for the whole
  // picture whether or not it changed.
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 1u);
  EXPECT_EQ(page_.frames[0], (std::vector<host::PixelRect>{{0, 0, 720, 350}}))
      << "the first picture whole, the monochrome adapter at its real size";
  EXPECT_TRUE(page_.shows(picture(true)));
  host_.present(machine_, false, false);
  EXPECT_EQ(page_.frames.size(), 1u) << "nothing blinks: nothing is sent";

  // The block fills its cell, so its area can be checked exactly. The x leaves part of its cell
  // blank, so its area is only known to lie within the cell at 79 * 9 = 711 and 24 * 14 = 336.
  put(0, 0, 0xDB, 0x0F);  // a bright full block in the top left cell
  put(24, 79, 'x', 0x07);
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 2u);
  ASSERT_EQ(page_.frames[1].size(), 2u) << "two cells far apart: each its own area";
  EXPECT_EQ(page_.frames[1][0], (host::PixelRect{0, 0, 9, 14})) << "the full block's cell";
  EXPECT_TRUE(within(page_.frames[1][1], {711, 336, 9, 14})) << "the x's pixels, in its cell";
  EXPECT_EQ(page_.rgbAt(0, 0), host::monitorColours(host::Monitor::Green).bright);
  EXPECT_TRUE(page_.shows(picture(true)));

  // Cells 30 to 32 start at 30 * 9 = 270 and are 27 pixels wide; row 10 starts at 10 * 14 = 140.
  put(10, 30, 'A', 0x07);  // two characters with one cell between them: one area
  put(10, 32, 'B', 0x07);
  machine_.monoAdapter().write(2 * (3 * 80 + 5), ' ');  // a write that changes nothing seen
  host_.present(machine_, true, false);
  ASSERT_EQ(page_.frames.size(), 3u);
  ASSERT_EQ(page_.frames[2].size(), 1u) << "two characters a cell apart: one area";
  EXPECT_TRUE(within(page_.frames[2][0], {270, 140, 27, 14}));
  EXPECT_GT(page_.frames[2][0].width_px, 9) << "both characters";
  EXPECT_TRUE(page_.shows(picture(true)));

  // Attribute 0x87 is 0x07 with the top bit set, which makes the character blink. The first
  // present sends the new character as frame 4, and the second, with no write in between, sends
  // the phase change as frame 5.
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

  // Memory has not changed here, only the colours, so the host has to ask for the redraw itself
  // with an event, and the present that follows asks for the whole picture.
  host_.setMonitor(host::monitorColours(host::Monitor::Amber));
  const auto events = host_.waitForInput(host::WallClock::now() + 10s);
  EXPECT_EQ(events, (std::vector<HostEvent>{{HostEvent::Kind::Redraw, 0}})) << "a new monitor redraws";
  host_.present(machine_, false, true);
  EXPECT_TRUE(page_.shows(picture(false, host::Monitor::Amber)));
}

TEST_F(WebHostTest, WithSteadyBlinkWhatBlinksStaysInItsVisiblePhase) {
  put(12, 24, 0x10, 0x87);  // a blinking marker
  host_.present(machine_, true, false);
  // Kept from the visible phase, to be compared with the canvas after the phase has been switched
  // to hidden.
  const host::Image shown = picture(true);
  // Guards the rest of the test: if both phases looked alike, the checks below would pass whatever
  // setSteadyBlink did.
  ASSERT_FALSE(shown.rgb == picture(false).rgb) << "the marker is a blink one can see";
  EXPECT_TRUE(host_.drawsBlink());
  host_.setSteadyBlink(true);
  EXPECT_FALSE(host_.drawsBlink()) << "the core needs no frame for the blink";
  EXPECT_EQ(host_.waitForInput(host::WallClock::now()), (std::vector<HostEvent>{{HostEvent::Kind::Redraw, 0}}))
      << "the screen is drawn again in the new way";
  const std::size_t frames = page_.frames.size();
  for (const bool phase : {false, true, false}) host_.present(machine_, phase, false);
  EXPECT_EQ(page_.frames.size(), frames) << "the blink's phases draw nothing";
  // Sending the whole picture rules out that the marker is merely left over on the canvas from an
  // earlier frame.
  host_.present(machine_, false, true);
  EXPECT_TRUE(page_.shows(shown)) << "drawn whole in the hidden phase, the marker is there";

  host_.setSteadyBlink(false);
  // Not asked for whole and with no write before it, this present must still bring the canvas from
  // the steady picture to the hidden phase.
  host_.present(machine_, false, false);
  EXPECT_TRUE(page_.shows(picture(false))) << "blinking again: the hidden phase hides the marker";
  EXPECT_FALSE(page_.shows(shown));
}

TEST(WebHostDrives, ThePageIsToldWhichDiskIsInWhichDriveAndAgainAfterASwap) {
  pc::MachineConfig config = monoOnly();
  // The text shown to the page comes from the last part of the path, with the hyphen turned into a
  // space.
  config.drives[0] = "/disks/game-disk";
  config.drives[1] = "/disks/question-disk";
  pc::Machine machine{config};
  FakePage page;
  host::WebHost host{page, host::monitorColours(host::Monitor::Green)};
  host.present(machine, true, false);
  // Even a present that asks for the whole picture does not repeat the text for the drives while
  // the disks stay where they are.
  host.present(machine, false, true);
  EXPECT_EQ(page.drives, (std::vector<std::string>{"A: game disk, B: question disk"})) << "told once while it holds";
  machine.dos().swapDrives('A', 'B');
  host.present(machine, true, false);
  EXPECT_EQ(page.drives.back(), "A: question disk, B: game disk");
  // Swapping back gives a text the page was told before. It must be told again, so what counts is
  // the last text, not whether it was ever sent.
  machine.dos().swapDrives('A', 'B');
  host.present(machine, true, false);
  EXPECT_EQ(page.drives, (std::vector<std::string>{"A: game disk, B: question disk", "A: question disk, B: game disk",
                                                   "A: game disk, B: question disk"}));
}

// update takes the picture, its changed areas and whether all of it is wanted, and returns whether
// there is anything to send. areas and rgba then describe that one frame.
TEST(WebFrame, SendsTheChangedAreasUnlessTheCanvasHoldsNoPictureOfThatSize) {
  host::WebFrame frame;
  const std::vector<host::PixelRect> none;
  host::Image small = host::Image::blank(320, 200);
  EXPECT_TRUE(frame.update(small, none, false)) << "the first picture";
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{0, 0, 320, 200}}));
  EXPECT_FALSE(frame.update(small, none, false)) << "nothing changed: nothing to send";
  host::Image large = host::Image::blank(640, 200);
  // The list of changes is empty here, so the new size alone must bring the whole picture.
  EXPECT_TRUE(frame.update(large, none, false));
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{0, 0, 640, 200}})) << "another size: whole";
  EXPECT_EQ(frame.rgbaBytes(), 640u * 200u * 4u);
  // (639, 199) is the last pixel of the second area, which covers columns 638 to 639 and rows 192
  // to 199. The two marks therefore land at the very start and the very end of the bytes sent.
  large.put(639, 199, 0x123456);
  large.put(0, 0, 0xABCDEF);
  EXPECT_TRUE(frame.update(large, {{0, 0, 2, 1}, {638, 192, 2, 8}}, false));
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{0, 0, 2, 1}, {638, 192, 2, 8}}));
  // The first area's two pixels, then the second's sixteen, each area's rows
  // from the top: black but the two pixels put there, all opaque.
  std::vector<std::uint8_t> expected;
  // 2 * 1 + 2 * 8 = 18 pixels of four bytes. The copies below replace three bytes of the first and
  // last pixel and leave their alpha at 0xFF.
  for (int pixel = 0; pixel < 18; ++pixel) expected.insert(expected.end(), {0, 0, 0, 0xFF});
  std::copy_n(std::array<std::uint8_t, 3>{0xAB, 0xCD, 0xEF}.begin(), 3, expected.begin());
  std::copy_n(std::array<std::uint8_t, 3>{0x12, 0x34, 0x56}.begin(), 3, expected.end() - 4);
  EXPECT_EQ((std::vector<std::uint8_t>(frame.rgba(), frame.rgba() + frame.rgbaBytes())), expected)
      << "each area's rows top to bottom, after the one before";
  EXPECT_TRUE(frame.update(large, {{5, 5, 1, 1}}, true));
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{0, 0, 640, 200}})) << "everything asked for";
  // Same size and no changes, yet the next update must send everything, because after forget the
  // frame no longer counts on what the canvas holds.
  frame.forget();
  EXPECT_TRUE(frame.update(large, none, false));
  EXPECT_EQ(frame.areas(), (std::vector<host::PixelRect>{{0, 0, 640, 200}})) << "after the canvas was lost: whole";
}

TEST_F(WebHostTest, WaitsSleepUntilTheDeadlineUnlessInputIsThere) {
  EXPECT_TRUE(host_.waitForInput(host::WallClock::now() + 10s).empty());
  ASSERT_EQ(page_.sleeps.size(), 1u);
  // Some time passes between taking the deadline and working out the wait, so the sleep may come
  // out below 10000 ms; the lower bound leaves room for a slow machine.
  EXPECT_GT(page_.sleeps[0], 9000);
  EXPECT_LE(page_.sleeps[0], 10000);

  host_.waitForInput(host::WallClock::now() - 5s);
  EXPECT_EQ(page_.sleeps.back(), 0) << "a deadline gone by is no wait";
  host_.waitForInput(host::WallClock::now() + 48h);
  EXPECT_EQ(page_.sleeps.back(), 3'600'000) << "at most an hour at a time";

  const pc::KeyLocks unlocked;
  // key returns whether the page keeps the key from the browser, which is separate from whether it
  // makes an event: the eleven calls expected to be true give four events below.
  EXPECT_TRUE(host_.key("KeyN", true, unlocked));
  EXPECT_TRUE(host_.key("KeyN", false, unlocked));
  EXPECT_TRUE(host_.key("ControlLeft", true, unlocked)) << "a key of the PC's: the page keeps it";
  EXPECT_TRUE(host_.key("Pause", true, unlocked));
  EXPECT_TRUE(host_.key("Pause", true, unlocked)) << "held: Ctrl-Break once";
  EXPECT_TRUE(host_.key("F12", true, unlocked)) << "the screen reader's key: the page keeps it";
  EXPECT_TRUE(host_.key("F12", true, unlocked)) << "held: the countdown is read once";
  // F12 has to be released here, or the press after Ctrl goes up would count as the same key still
  // held and the disks would not swap.
  EXPECT_TRUE(host_.key("F12", false, unlocked));
  EXPECT_TRUE(host_.key("ControlLeft", false, unlocked));
  EXPECT_TRUE(host_.key("F12", true, unlocked));
  EXPECT_TRUE(host_.key("F12", true, unlocked)) << "held: the disks swap once";
  EXPECT_FALSE(host_.key("F13", true, unlocked)) << "no key of the PC's: the browser's";
  EXPECT_FALSE(host_.key("", true, unlocked));
  const std::size_t sleeps = page_.sleeps.size();
  const auto events = host_.waitForInput(host::WallClock::now() + 10s);
  EXPECT_EQ(page_.sleeps.size(), sleeps) << "input waiting: no sleep";
  // In order of the presses: KeyN as a BIOS word with scan code 0x31 above ASCII 0x6E, then Pause
  // and F12 while Ctrl was down, then F12 without it. Releases and Ctrl itself add nothing.
  EXPECT_EQ(events, (std::vector<HostEvent>{{HostEvent::Kind::Key, 0x316E},
                                            {HostEvent::Kind::CtrlBreak, 0},
                                            {HostEvent::Kind::ReadTimer, 0},
                                            {HostEvent::Kind::SwapDisks, 0}}));
  EXPECT_TRUE(host_.waitForInput(host::WallClock::now()).empty()) << "each event is handed over once";
}

// The page's side of the speaker: every sample it was sent, by its index.
class FakeSound : public host::WebSound {
 public:
  // Samples are kept by their index in the whole sound, so blocks may come in any size. emplace
  // does not overwrite, so an index sent a second time shows up as not fresh.
  void play(std::int64_t first, const std::int16_t* samples, std::size_t count) override {
    EXPECT_TRUE(std::any_of(samples, samples + count, [](std::int16_t s) { return s != 0; })) << "never only silence";
    for (std::size_t i = 0; i < count; ++i) {
      const auto [at, fresh] = heard.emplace(first + static_cast<std::int64_t>(i), samples[i]);
      EXPECT_TRUE(fresh) << "sample " << at->first << " sent twice";
    }
    ++sends;
  }
  void origin(double wallMs) override { origins.push_back(wallMs); }
  void pause(bool paused) override { pauses.push_back(paused); }

  // Ordered by index, so the first entry is the earliest sample sent. A missing index is a sample
  // the page was not given.
  std::map<std::int64_t, std::int16_t> heard;
  int sends = 0;
  std::vector<double> origins;
  std::vector<bool> pauses;
};

// A stretch of the speaker: a tune's notes with rests, the 32 kHz silent
// tick, and a burst of random pitches 0.2 ms apart.
std::vector<pc::SpeakerChange> speakerTimeline() {
  // The same timeline on each call. Roughly: a note from 3 ms, a rest from 60, a note from 100,
  // the tick from 131, a rest from 177, a note from 197, the burst until 248, and a last note from
  // 278 to 290 ms.
  std::vector<pc::SpeakerChange> changes;
  pc::Nanoseconds at = 3 * pc::kMillisecond + 123;
  // The time is counted from the change before, which keeps the list in time order. The divisor is
  // 1193182 Hz over the pitch, 2711 for 440 Hz; gates 3 sounds and 0 rests.
  const auto add = [&](pc::Nanoseconds after, std::uint32_t divisor, std::uint8_t gates) {
    at += after;
    changes.push_back({at, divisor, gates});
  };
  add(0, 1193182 / 440, 3);
  add(57 * pc::kMillisecond + 17, 0, 0);             // a rest
  add(40 * pc::kMillisecond, 1193182 / 523, 3);
  add(31 * pc::kMillisecond + 400, 37, 3);           // the silent tick
  add(46 * pc::kMillisecond, 37, 0);
  add(20 * pc::kMillisecond + 999, 1193182 / 4096, 3);
  std::uint16_t random = 0;
  for (int step = 0; step < 256; ++step) {
    // Adds a constant and rotates right by three within 16 bits. From 0 the first value is 0x1249,
    // which gives 256 + 274 = 530 Hz; the pitches stay between 256 and 4095 Hz.
    random = static_cast<std::uint16_t>(random + 0x9248);
    random = static_cast<std::uint16_t>(random >> 3 | random << 13);
    const std::uint32_t hz = 256 + (3840u * random >> 16);
    // The few odd nanoseconds keep the changes from falling on an even grid.
    add(200 * pc::kMicrosecond + step % 7, 1193182 / hz, 3);
  }
  add(199 * pc::kMicrosecond, 1193182 / 4096, 0);
  add(30 * pc::kMillisecond, 1193182 / 300, 3);
  add(12 * pc::kMillisecond + 5, 1193182 / 300, 0);
  return changes;
}

// The script host's WAV of the timeline: rendered in one go.
std::vector<std::int16_t> wavOf(const std::vector<pc::SpeakerChange>& changes, pc::Nanoseconds until) {
  // Sample i of the result is sample i of the sound from time 0, the same index FakeSound stores,
  // so the two can be compared directly.
  host::SpeakerRenderer renderer;
  std::vector<std::int16_t> samples;
  for (const pc::SpeakerChange& change : changes) renderer.change(change, samples);
  renderer.renderUntil(until, samples);
  return samples;
}

// Plays the timeline to the speaker as the game does: each change when the
// game gets to it, the time it reached every `step` between them.
void playTimeline(host::WebSpeaker& speaker, const std::vector<pc::SpeakerChange>& changes, pc::Nanoseconds until,
                  pc::Nanoseconds step, const std::function<void(pc::Nanoseconds)>& at = {}) {
  std::size_t next = 0;
  // Time is capped at until, so the last round lands on it exactly and the loop ends there. The
  // step must be above zero.
  for (pc::Nanoseconds t = 0;; t = std::min(until, t + step)) {
    while (next < changes.size() && changes[next].at <= t) speaker.change(changes[next++]);
    // Changes due by t go in before the speaker hears that t was reached. With 70 ms steps, the
    // note at 3 ms and the rest at 60 ms are both handed over before the time moves to 70.
    speaker.reached(t);
    // Called after the speaker reached t, so what a test switches here applies from t onwards.
    if (at) at(t);
    if (t == until) break;
  }
}

// The page's samples are the WAV's: every sample that sounds is sent, with
// the WAV's value, and every one not sent is silent in the WAV.
void expectTheWav(const FakeSound& sound, const std::vector<std::int16_t>& wav, std::int64_t from = 0) {
  int sounding = 0;
  for (std::size_t i = static_cast<std::size_t>(from); i < wav.size(); ++i) {
    const auto sent = sound.heard.find(static_cast<std::int64_t>(i));
    // A sample not sent counts as 0, so a gap passes where the WAV is silent and fails where it
    // sounds.
    const std::int16_t value = sent == sound.heard.end() ? 0 : sent->second;
    if (wav[i] != 0) ++sounding;
    ASSERT_EQ(value, wav[i]) << "sample " << i << (sent == sound.heard.end() ? " not sent" : "");
  }
  // Without this, a silent WAV and a speaker that sends nothing would agree.
  EXPECT_GT(sounding, 4000) << "the timeline sounds";
}

TEST(WebSpeaker, SendsTheWavsSamplesWhateverTheGameReachesThemIn) {
  const auto changes = speakerTimeline();
  const pc::Nanoseconds until = changes.back().at + 50 * pc::kMillisecond;
  const auto wav = wavOf(changes, until);
  // Steps of a sample and less, of a few, and longer than a note.
  for (const pc::Nanoseconds step : {7 * pc::kMicrosecond, 333 * pc::kMicrosecond, 2 * pc::kMillisecond + 1,
                                     70 * pc::kMillisecond}) {
    // New for each step, since a second run sends the same indexes and FakeSound would report them
    // as sent twice.
    FakeSound sound;
    host::WebSpeaker speaker(sound, true);
    playTimeline(speaker, changes, until, step);
    SCOPED_TRACE("reached every " + std::to_string(step) + " ns");
    expectTheWav(sound, wav);
    // 2 ms into the first rest, 62 ms, is sample 2976. expectTheWav cannot tell a zero that was
    // sent from one left out, so this is checked apart.
    const std::int64_t restSample = (changes[1].at + 2 * pc::kMillisecond) * 48000 / pc::kSecond;
    EXPECT_EQ(sound.heard.count(restSample), 0u) << "the rest's silence is not sent";
  }
}

TEST(WebSpeaker, RendersNothingWhileThePageHearsNothingAndKeepsTheWavesPhase) {
  const auto changes = speakerTimeline();
  const pc::Nanoseconds until = changes.back().at + 50 * pc::kMillisecond;
  const auto wav = wavOf(changes, until);
  FakeSound sound;
  host::WebSpeaker speaker(sound, false);
  const pc::Nanoseconds heardFrom = 64 * pc::kMillisecond;  // within the second note
  // The callback compares times for equality, so the step has to divide 64 ms: 256 steps of 0.25
  // ms reach it exactly.
  playTimeline(speaker, changes, until, pc::kMillisecond / 4, [&](pc::Nanoseconds t) {
    if (t == heardFrom) speaker.setHeard(true);
  });
  ASSERT_FALSE(sound.heard.empty());
  const std::int64_t firstHeard = sound.heard.begin()->first;
  EXPECT_GE(firstHeard, heardFrom * 48000 / pc::kSecond) << "nothing of the time before";
  // The changes were handed over while nothing was heard, and the samples must still match a WAV
  // rendered from time 0. 64 ms is sample 3072, and the comparison starts one after it.
  expectTheWav(sound, wav, heardFrom * 48000 / pc::kSecond + 1);

  speaker.setHeard(false);  // Mute
  const int sends = sound.sends;
  playTimeline(speaker, changes, until, pc::kMillisecond);
  EXPECT_EQ(sound.sends, sends) << "muted: nothing sent";
}

TEST(WebSpeaker, APauseStopsThePageAndTheClockGoesToIt) {
  FakeSound sound;
  host::WebSpeaker speaker(sound, true);
  speaker.clockOrigin(host::WallTime{} + std::chrono::milliseconds(1500));
  EXPECT_EQ(sound.origins, (std::vector<double>{1500.0}));
  speaker.change({pc::kMillisecond, 1193182 / 440, 3});
  speaker.reached(10 * pc::kMillisecond);
  const std::size_t sent = sound.heard.size();
  // 10 ms at 48000 samples a second. The tone begins at 1 ms, so the count includes the silent
  // samples before it, sent in the same block.
  EXPECT_EQ(sent, 480u) << "up to 10 ms";
  speaker.pause(true);
  speaker.reached(20 * pc::kMillisecond);
  EXPECT_EQ(sound.heard.size(), sent) << "paused: nothing rendered";
  speaker.pause(false);
  speaker.reached(30 * pc::kMillisecond);
  // Ten milliseconds' worth, although twenty have gone by since the last samples: the paused
  // stretch is passed over and not made up for.
  EXPECT_EQ(sound.heard.size(), sent + 480u) << "the tone goes on after the pause";
  EXPECT_EQ(sound.pauses, (std::vector<bool>{true, false}));
}

}  // namespace
