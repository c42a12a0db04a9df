// The keys file, the trace format and the speaker's sound as the script host writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/audio/speaker_renderer.h"
#include "host/audio/wav_writer.h"
#include "host/script/key_name.h"
#include "host/script/keys_file.h"
#include "host/script/trace_writer.h"
#include "test_support.h"

namespace {

// A key word holds the scan code in its high byte and the character in its low byte: "a" is
// 0x1E61, scan code 0x1E and character 0x61. Keys without a character, such as F1, have a low byte
// of 0.
TEST(KeyName, NamesCharactersPrefixesAndWords) {
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"a", 0x1E61},        {"A", 0x1E41},         {"1", 0x0231},      {"!", 0x0221},
      {"+", 0x0D2B},        {"-", 0x0C2D},         {"#", 0x0423},      {"Space", 0x3920},
      {"space", 0x3920},    {"Enter", 0x1C0D},     {"Esc", 0x011B},    {"Tab", 0x0F09},
      {"Backspace", 0x0E08}, {"F1", 0x3B00},       {"F10", 0x4400},    {"Home", 0x4700},
      {"End", 0x4F00},      {"PgUp", 0x4900},      {"PgDn", 0x5100},   {"Ins", 0x5200},
      {"Del", 0x5300},      {"Up", 0x4800},        {"Down", 0x5000},   {"Left", 0x4B00},
      {"Right", 0x4D00},    {"Ctrl-End", 0x7500},  {"Shift-Tab", 0x0F00}, {"Ctrl-2", 0x0300},
      {"Alt-a", 0x1E00},    {"Alt-A", 0x1E00},     {"Ctrl-a", 0x1E01}, {"Shift-F1", 0x5400},
      {"Ctrl-F1", 0x5E00},  {"Alt-F1", 0x6800},    {"Shift-a", 0x1E41}, {"Break", 0x0000},
      {"0x3920", 0x3920},   {"0xabCD", 0xABCD},
  };
  for (const auto& [text, word] : cases) {
    // A new keyboard for each name keeps the state of one case from reaching the next.
    pc::XtKeyboard keyboard;
    const host::KeyFromName result = host::parseKeyName(text, keyboard);
    // Success is told by has_value and not by the word, because "Break" is a valid key whose word
    // is 0.
    ASSERT_TRUE(result.word.has_value()) << text << ": " << result.error;
    EXPECT_EQ(*result.word, word) << text;
  }
}

TEST(KeyName, UnknownKeysAndCombinationsWithoutAWordAreRefused) {
  // The refused names cover several reasons: unknown words, a prefix with no key after it, two
  // prefixes at once, hexadecimal words without four valid digits, and known keys whose
  // combination has no word. A bare blank is refused too, as that key is called "Space".
  for (const char* text : {"Foo", "Ctrl-1", "Alt-Enter", "Ctrl-Up", "Shift-", "0x12", "0xGGGG", "é",
                           "Ctrl-Alt-Del", "F11", " ", "Keypad5", "Alt-End"}) {
    pc::XtKeyboard keyboard;
    const host::KeyFromName result = host::parseKeyName(text, keyboard);
    EXPECT_FALSE(result.word.has_value()) << text;
    EXPECT_FALSE(result.error.empty()) << text;
  }
}

TEST(KeysFile, LinesCommentsDelaysAndSwaps) {
  // A '#' starts a comment, so the key that types it has to be written as Shift-3. Blank lines,
  // spaces around a key and a carriage return at the end of a line are passed over.
  const host::KeysFile file = host::parseKeysFile(
      "# a comment\n\n  a  \n+106.3 b # answer at step 2\n+0 swap\nswap\n+.5 Enter\r\n+12 Shift-3 # the key that types #\n");
  ASSERT_TRUE(file.error.empty()) << file.error;
  ASSERT_EQ(file.events.size(), 6u);
  EXPECT_EQ(file.events[0].word, 0x1E61);
  // No delay and a delay of 0 are different results: this line gives no time, while "+0 swap"
  // below gives one of zero.
  EXPECT_FALSE(file.events[0].delay.has_value());
  EXPECT_EQ(file.events[1].word, 0x3062);
  // Delays are written in milliseconds and kept in nanoseconds, so 106.3 becomes 106,300,000.
  EXPECT_EQ(file.events[1].delay, 106'300'000);
  EXPECT_EQ(file.events[2].kind, host::KeyEvent::Kind::Swap);
  EXPECT_EQ(file.events[2].delay, 0);
  EXPECT_EQ(file.events[3].kind, host::KeyEvent::Kind::Swap);
  EXPECT_EQ(file.events[4].delay, 500'000);
  EXPECT_EQ(file.events[4].line, 7);
  EXPECT_EQ(file.events[5].word, 0x0423);
}

TEST(KeysFile, LockLinesToggleTheLocksForTheKeysAfterThem) {
  const host::KeysFile file = host::parseKeysFile("a\nCapsLock\na\nA\n1\ncapslock\na\nNumLock\nKeypad1\nEnd\n");
  ASSERT_TRUE(file.error.empty()) << file.error;
  std::vector<std::uint16_t> words;
  for (const host::KeyEvent& event : file.events) words.push_back(event.word);
  // The locks act while the file is parsed. With CapsLock on, "a" gives 0x1E41 and "A" gives
  // 0x1E61, but "1" stays as it is, and the second "capslock" turns it off again. NumLock makes
  // Keypad1 the digit 0x4F31, while the key named End keeps 0x4F00.
  EXPECT_EQ(words, (std::vector<std::uint16_t>{0x1E61, 0x1E41, 0x1E61, 0x0231, 0x1E61, 0x4F31, 0x4F00}));
  EXPECT_EQ(file.events[1].line, 3) << "a lock line is no event";
}

TEST(KeysFile, ABadLineIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\nb\nFoo\n", "line 3: unknown key 'Foo'"},
      {"a\n+x b\n", "line 2: '+x' is not +MILLISECONDS"},
      {"+5\n", "line 1: '+5' names no key"},
      {"a b\n", "line 1: one key to a line, not 'a b'"},
      {"Ctrl-1\n", "line 1: the keyboard gives 'Ctrl-1' no key word"},
      {"+5 CapsLock\n", "line 1: 'CapsLock' toggles a lock: it gives no key to deliver after a time"},
  };
  for (const auto& [text, error] : cases) {
    const host::KeysFile file = host::parseKeysFile(text);
    EXPECT_EQ(file.error, error) << text;
    // One bad line voids the whole file: the keys read before it are dropped too, as with the "a"
    // and "b" ahead of "Foo".
    EXPECT_TRUE(file.events.empty());
  }
}

TEST(Trace, TimesAndTextsAreWrittenAsJson) {
  EXPECT_EQ(host::formatMilliseconds(0), "0");
  EXPECT_EQ(host::formatMilliseconds(712'500'000), "712.5");
  EXPECT_EQ(host::formatMilliseconds(106'300'000), "106.3");
  // The fraction keeps as many digits as the nanoseconds need, up to six, and trailing zeros are
  // dropped, as in 712.5.
  EXPECT_EQ(host::formatMilliseconds(1'234), "0.001234");
  EXPECT_EQ(host::jsonString("Error 2 in file \"x\"\\\n"), "\"Error 2 in file \\\"x\\\"\\\\\\n\"");
  EXPECT_EQ(host::jsonString("\x01\x10\xDB"), "\"\\u0001\\u0010█\"") << "control codes escaped, the rest as CP437";
}

// Root mean square of the samples, used as their loudness. An empty vector gives 0 instead of a
// division by zero.
double rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (const auto s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Sounds one pitch from time 0 and turns it off at `duration`. The second change is needed for the
// output as well: samples are written up to the time of a change, so without it the tone would not
// reach `out`.
std::vector<std::int16_t> render(std::uint32_t divisor, pc::Nanoseconds duration) {
  host::SpeakerRenderer renderer;
  std::vector<std::int16_t> out;
  renderer.change({0, divisor, 3}, out);
  renderer.change({duration, divisor, 0}, out);
  return out;
}

TEST(SpeakerRenderer, SquareWaveAtTheTimersPitchAndSilenceAboveHearing) {
  // The integer division gives a divisor of 1193, about 1000.2 Hz. At 48 samples a millisecond, 10
  // ms make 480 samples.
  const auto tone = render(1193182 / 1000, 10 * pc::kMillisecond);
  ASSERT_EQ(tone.size(), 480u);
  int crossings = 0;
  for (std::size_t i = 1; i < tone.size(); ++i) crossings += (tone[i - 1] < 0) != (tone[i] < 0);
  // The tolerance of one is for a crossing that falls on either end of the stretch.
  EXPECT_NEAR(crossings, 20, 1) << "1000 Hz: two crossings a millisecond";
  EXPECT_GT(rms(tone), 0.25 * 32767 * 0.9);

  // 1193182 / 37 is about 32,248 Hz, more than half the sample rate of 48,000, so samples cannot
  // carry it. Exact zeros are expected, not a faint alias at a lower pitch.
  const auto tick = render(37, 46 * pc::kMillisecond);  // the 32 kHz silent tick
  EXPECT_EQ(rms(tick), 0.0);
  const auto off = [] {
    host::SpeakerRenderer renderer;
    std::vector<std::int16_t> out;
    // A speaker that has not been touched still yields samples, so silence takes up its full time
    // in the output.
    renderer.renderUntil(10 * pc::kMillisecond, out);
    return out;
  }();
  EXPECT_EQ(off.size(), 480u);
  EXPECT_EQ(rms(off), 0.0);
}

TEST(SpeakerRenderer, PhaseCarriesAcrossAChangeOfPitch) {
  host::SpeakerRenderer whole;
  host::SpeakerRenderer split;
  std::vector<std::int16_t> a, b;
  whole.change({0, 2711, 3}, a);
  whole.renderUntil(20 * pc::kMillisecond, a);
  split.change({0, 2711, 3}, b);
  // 7,123,456 ns is about 341.9 samples. Restarting the wave here, or rounding the change to a
  // whole sample, could move later edges and break the exact equality below.
  split.change({7'123'456, 2711, 3}, b);  // the same pitch written again mid-sample
  split.renderUntil(20 * pc::kMillisecond, b);
  EXPECT_EQ(a, b);
}

TEST(WavWriter, HeaderCarriesTheSizes) {
  const auto header = host::wavHeader(48000, 960);
  ASSERT_EQ(header.size(), 44u);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RIFF");
  // The header's numbers are little-endian. The RIFF size leaves out the first 8 of the 44 bytes,
  // hence 36 + 960 = 996, stored as 0xE4 and 0x03.
  EXPECT_EQ(header[4] | header[5] << 8, 36 + 960);
  EXPECT_EQ(std::string(header.begin() + 8, header.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(header[24] | header[25] << 8 | header[26] << 16, 48000);
  EXPECT_EQ(header[34], 16) << "16 bits a sample";
  EXPECT_EQ(header[40] | header[41] << 8, 960);
}

// --wav and --shots that cannot be written fail the run with status 2 and say
// why. A full disk is a file size limit of 0 here (with SIGXFSZ ignored, a
// write past it fails as on a full disk), or /dev/full.
TEST(ScriptHostOutputs, AWavOrPictureThatCannotBeWrittenFailsTheRun) {
  // One run of the game: `sound` goes into its settings, `fullDisk` sets the size limit, and an
  // empty message means that standard error must stay empty.
  struct Case {
    const char* what;
    bool sound;
    bool fullDisk;
    std::string output;  // the option, with @ for the test's folder
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"--wav /dev/full, a run without sound", false, false, "--wav /dev/full", 2,
       "kwizzo: could not write the WAV file '/dev/full': No space left on device"},
      {"--wav onto a full disk", true, true, "--wav @/sound.wav", 2,
       "kwizzo: could not write the WAV file '@/sound.wav': File too large"},
      {"--shots onto a full disk", false, true, "--shots @", 2,
       "kwizzo: could not write the screen picture '@/0001.png': File too large"},
      {"--shots with room", false, false, "--shots @", 0, ""},
      {"--wav with room", true, false, "--wav @/sound.wav", 0, ""},
  };
  for (const Case& c : cases) {
    kt::Disks disks;
    kt::SettingsText settings;
    settings.sound = c.sound ? 1 : 0;
    kt::makeDisks(disks, settings);
    const kt::fs::path out = disks.dir.folder("out");
    kt::writeFile(disks.dir.path() / "keys", "");  // the title, drawn and played, then the keys end
    // Puts the test's folder in place of each '@', in the option and in the expected message
    // alike. The search starts again from the front after a replacement, so it ends only if the
    // folder's path holds no '@' itself.
    const auto here = [&out](std::string text) {
      for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
        text.replace(at, 1, out.string());
      }
      return text;
    };
    const std::string game = std::string(KWIZZO_PROGRAM) + " --keys " + (disks.dir.path() / "keys").string() +
                             " --adapters mono --drive A=" + disks.game.string() + " --drive B=" +
                             disks.questions.string() + " --drive C=" + disks.dir.folder("hard-disk").string() + " " +
                             here(c.output);
    // Standard error through a pipe, which the limit does not reach; the status after it.
    const std::string command = "sh -c \"" + std::string(c.fullDisk ? "trap '' XFSZ; ulimit -f 0; " : "") + "exec " +
                                game + "\" 2>&1 >/dev/null; echo \"status $?\"";
    // In the command, 2>&1 stands before >/dev/null, so errors go into the pipe and ordinary
    // output is dropped. The ignored signal and the size limit both pass through exec to the game.
    std::string said = kt::shellOutput(command);
    // Searching from the end finds the line added by echo even if an error text contains the same
    // word.
    const std::size_t statusAt = said.rfind("status ");
    ASSERT_NE(statusAt, std::string::npos) << c.what;
    EXPECT_EQ(std::atoi(said.c_str() + statusAt + 7), c.status) << c.what << ": " << said;
    // With the status cut off, only what the game wrote to standard error is left to compare.
    said.erase(statusAt);
    if (c.message.empty()) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      EXPECT_NE(said.find(here(c.message)), std::string::npos) << c.what << ": " << said;
    }
    if (c.output.rfind("--shots", 0) == 0) {
      EXPECT_EQ(kt::fs::exists(out / "0001.png"), c.status == 0) << c.what << ": no empty picture is left";
    } else if (c.status == 0) {
      // A header alone is 44 bytes. The bound of 4,400 bytes asks for about 45 ms of samples at
      // least.
      EXPECT_GT(kt::fs::file_size(out / "sound.wav"), 44u * 100) << c.what << ": the title's tunes";
    }
  }
}

}  // namespace
