// The terminal host's parts: the key decoder, the frames and the audio stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_frame.h"
#include "pc/adapter.h"

namespace {

using host::HostEvent;
using Kind = HostEvent::Kind;

// The bytes decoded and typed on the PC's keyboard.
std::vector<HostEvent> decode(std::string_view bytes, bool rxvt = false) {
  // Runs the whole path from bytes to events with a decoder and keyboard of its own. No held
  // modifier, half-read sequence or answered flag can pass from one call to the next, so a case
  // that needs such a state must carry the bytes that set it up.
  host::KeyDecoder decoder(rxvt);
  std::vector<host::TerminalInput> inputs;
  decoder.feed(bytes, inputs);
  // Nothing more will come, so what the decoder still holds has to be settled here. Without this
  // the lone Esc case would give no event, because feed keeps an ESC back in case it begins a
  // sequence.
  decoder.timeout(inputs);
  pc::XtKeyboard keyboard;
  std::vector<HostEvent> events;
  host::typeOn(keyboard, inputs, events);
  return events;
}

// The high byte is the key's scan code and the low byte its character: 0x1E61 is key 0x1E with 'a'
// (0x61), and 0x1E01 is the same key with Ctrl. Keys without a character have 0 in the low byte,
// as Up does in 0x4800.
HostEvent word(std::uint16_t w) { return {Kind::Key, w}; }

TEST(KeyDecoder, BytesBecomeTheWordsOfTheOldKeyboard) {
  struct Case {
    const char* what;
    // A std::string and not a char pointer, since Ctrl-2 is a single NUL byte, which a C string
    // would end at. In the literals a hex escape takes in every hex digit after it, so an ESC
    // followed by a letter from a to f or a digit must be split into two literals.
    std::string bytes;
    std::vector<HostEvent> keys;
    // The same bytes can mean different keys: ESC [ 23 ~ is F11, and so a redraw, by default, but
    // Shift-F1 when this is set.
    bool rxvt = false;
  };
  // In the sequences with a second parameter, that number is 1 plus a sum of 1 for Shift, 2 for
  // Alt and 4 for Ctrl. So 1;5F is End with Ctrl, 0x7500, and 1;3P is F1 with Alt, 0x6800. An
  // empty list of keys means that the bytes must be consumed without typing anything, not even
  // their trailing letters.
  const Case cases[] = {
      {"a", "a", {word(0x1E61)}},
      {"A", "A", {word(0x1E41)}},
      {"space", " ", {word(0x3920)}},
      {"Enter", "\r", {word(0x1C0D)}},
      {"Tab", "\t", {word(0x0F09)}},
      {"Backspace", "\x7f", {word(0x0E08)}},
      {"Ctrl-a", "\x01", {word(0x1E01)}},
      {"Ctrl-2", std::string(1, '\0'), {word(0x0300)}},
      {"Ctrl-C", "\x03", {{Kind::CtrlBreak, 0}}},
      {"Ctrl-Z", "\x1a", {{Kind::Suspend, 0}}},
      {"Up", "\x1b[A", {word(0x4800)}},
      {"Up in application mode", "\x1bOA", {word(0x4800)}},
      {"Ctrl-End", "\x1b[1;5F", {word(0x7500)}},
      {"End", "\x1b[F", {word(0x4F00)}},
      {"End as 4~", "\x1b[4~", {word(0x4F00)}},
      {"End as rxvt 8~", "\x1b[8~", {word(0x4F00)}},
      {"End as SS3", "\x1bOF", {word(0x4F00)}},
      {"Ctrl-End as 4;5~", "\x1b[4;5~", {word(0x7500)}},
      {"Home", "\x1b[H", {word(0x4700)}},
      {"Home as 1~", "\x1b[1~", {word(0x4700)}},
      {"Home as 7~", "\x1b[7~", {word(0x4700)}},
      {"Home as SS3", "\x1bOH", {word(0x4700)}},
      {"PgDn", "\x1b[6~", {word(0x5100)}},
      {"Del", "\x1b[3~", {word(0x5300)}},
      {"F1 as SS3", "\x1bOP", {word(0x3B00)}},
      {"F1 as 11~", "\x1b[11~", {word(0x3B00)}},
      {"F1 on the Linux console", "\x1b[[A", {word(0x3B00)}},
      {"F5 on the Linux console", "\x1b[[E", {word(0x3F00)}},
      {"F10", "\x1b[21~", {word(0x4400)}},
      {"Shift-F1", "\x1b[1;2P", {word(0x5400)}},
      {"Ctrl-F1", "\x1b[1;5P", {word(0x5E00)}},
      {"Alt-F1", "\x1b[1;3P", {word(0x6800)}},
      {"Ctrl-F10", "\x1b[21;5~", {word(0x6700)}},
      {"rxvt Shift-F1", "\x1b[23~", {word(0x5400)}, true},
      {"rxvt Ctrl-F1", "\x1b[11^", {word(0x5E00)}, true},
      {"Shift-Tab", "\x1b[Z", {word(0x0F00)}},
      {"Alt-x", "\x1bx", {word(0x2D00)}},
      {"Alt-F1 as ESC before a sequence", "\x1b\x1bOP", {word(0x6800)}},
      {"F11 redraws", "\x1b[23~", {{Kind::Redraw, 0}}},
      {"F12 swaps the disks", "\x1b[24~", {{Kind::SwapDisks, 0}}},
      {"Ctrl-Up has no word", "\x1b[1;5A", {}},
      {"Shift-End is the separate End key's word", "\x1b[1;2F", {word(0x4F00)}},
      {"Shift-Ins and Shift-Del too", "\x1b[2;2~\x1b[3;2~", {word(0x5200), word(0x5300)}},
      {"the keypad's 5", "\x1b[E\x1b[1;2E", {word(0x4C35)}},
      {"Ctrl-Alt-a is Alt's", "\x1b\x01", {word(0x1E00)}},
      {"a letter beyond ASCII types nothing", "\xc3\xa9z", {word(0x2C7A)}},
      {"a lone Esc", "\x1b", {word(0x011B)}},
      {"keys in a row", "ab\x1b[Bc", {word(0x1E61), word(0x3062), word(0x5000), word(0x2E63)}},
      {"the terminal's attributes are no key", "\x1b[?62;4;22cq", {word(0x1071)}},
      {"nor the cursor's position", "\x1b[1;40R", {}},
      {"nor its cell size", "\x1b[6;16;8t", {}},
      // Keys only kitty tells apart, even in its default mode; Alt-Esc as ESC ESC.
      {"kitty's Ctrl-Pause is Ctrl-Break", "\x1b[57362;5u", {{Kind::CtrlBreak, 0}}},
      {"kitty's Ctrl-PrtSc", "\x1b[57361;5u", {word(0x7200)}},
      {"Alt-Esc gives what the PC's Alt-Esc gives: nothing", "\x1b\x1b", {}},
      {"Alt-Esc then a key", "\x1b\x1bq", {word(0x1071)}},
  };
  // EXPECT and not ASSERT, so one wrong case does not hide those after it; the case's text tells
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, c.rxvt), c.keys) << c.what;
}

// What a terminal sent for the keys typed into it, as tests/terminals/ has it
// (the "answer" lines, the escape character written \\e).
std::string recordedKeys(const std::string& file) {
  // A file that can't be opened gives no lines and so an empty string, not an error. Callers
  // therefore check that the result isn't empty before they compare it.
  std::ifstream recording(std::string(KWIZZO_SOURCE_DIR) + "/tests/terminals/" + file);
  std::string line, sent;
  while (std::getline(recording, line)) {
    // rfind with position 0 can match only at the start of the line, so this is a test for the
    // prefix. Other lines of the recording are skipped.
    if (line.rfind("answer ", 0) != 0) continue;
    // Starts at 7, the length of "answer " with its space. The answers are joined with nothing
    // between them, as one stream of bytes.
    for (std::size_t i = 7; i < line.size(); ++i) {
      // At the last character compare sees only one character, which can't equal the two of the
      // escape, so a backslash at the end of a line is kept as it is.
      const bool escape = line.compare(i, 2, "\\e") == 0;
      sent += escape ? '\x1b' : line[i];
      // Steps over the 'e' as well, which would otherwise be sent as a typed letter.
      if (escape) ++i;
    }
  }
  return sent;
}

// The kitty keyboard protocol with its first flag (every key told apart):
// the keys other terminals send as other keys are the PC's keys again.
TEST(KeyDecoder, TheKittyKeyboardProtocolTellsEveryKeyApart) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<HostEvent> keys;
  };
  // The first number is the key's code without Shift, so 97 is a, and the second holds the
  // modifiers plus 1. Caps Lock adds 64 and Num Lock 128: 197 is 1 + 4 + 64 + 128, which is Ctrl
  // with both locks on, and must still give Ctrl-a, 0x1E01. Parts after a colon refine a number
  // and must not upset the reading of it.
  const Case cases[] = {
      {"Ctrl-1 gives nothing, not 1", "\x1b[49;5u", {}},
      {"Ctrl-2", "\x1b[50;5u", {word(0x0300)}},
      {"Ctrl-3 gives nothing, not Esc", "\x1b[51;5u", {}},
      {"Ctrl-4, -5, -7, -8, -9: nothing", "\x1b[52;5u\x1b[53;5u\x1b[55;5u\x1b[56;5u\x1b[57;5u", {}},
      {"Ctrl-6", "\x1b[54;5u", {word(0x071E)}},
      {"Ctrl-minus", "\x1b[45;5u", {word(0x0C1F)}},
      {"Ctrl-Enter", "\x1b[13;5u", {word(0x1C0A)}},
      {"Ctrl-Backspace", "\x1b[127;5u", {word(0x0E7F)}},
      {"Esc without waiting", "\x1b[27u", {word(0x011B)}},
      {"Alt-Esc", "\x1b[27;3u", {}},
      {"Alt-a", "\x1b[97;3u", {word(0x1E00)}},
      {"Ctrl-Shift-a is Ctrl's", "\x1b[97;6u", {word(0x1E01)}},
      {"Shift-a", "\x1b[97;2u", {word(0x1E41)}},
      {"Ctrl-c is still Ctrl-Break", "\x1b[99;5u", {{Kind::CtrlBreak, 0}}},
      {"Ctrl-z still suspends", "\x1b[122;5u", {{Kind::Suspend, 0}}},
      {"the keypad's minus and star are the keypad's", "\x1b[57412u\x1b[57411u", {word(0x4A2D), word(0x372A)}},
      {"with Num Lock and Caps Lock reported", "\x1b[97;197u", {word(0x1E01)}},
      {"an event type after a colon", "\x1b[97;5:1u", {word(0x1E01)}},
      {"the shifted key after a colon", "\x1b[97:65;2u", {word(0x1E41)}},
      {"a key the PC lacks", "\x1b[57376u", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;

  // What kitty 0.26.5 sent with the first flag pushed, for the keys typed into
  // it with xdotool (tests/terminals/kitty-keys.txt). The keypad's - and *
  // still come as text, and so as the main keyboard's.
  const std::string sent = recordedKeys("kitty-keys.txt");
  // An ASSERT, because with no recording the comparison below would only report every key as lost.
  ASSERT_FALSE(sent.empty()) << "the recording of kitty's keys";
  EXPECT_EQ(decode(sent), (std::vector<HostEvent>{word(0x0300), word(0x071E), word(0x0C1F), word(0x1C0A),
                                                  word(0x0E7F), word(0x011B), word(0x1E00), {Kind::CtrlBreak, 0},
                                                  word(0x7200), word(0x0C2D), word(0x092A), word(0x1E41),
                                                  {Kind::CtrlBreak, 0}, word(0x1011)}))
      << "Ctrl-1, Ctrl-3 and Alt-Esc give nothing, as on the PC";

  host::KeyDecoder decoder;
  std::vector<host::TerminalInput> inputs;
  // No value means that the terminal has not answered; 0 means that it answered with no flags set.
  // The two must stay apart, since only the second shows that the protocol is there.
  EXPECT_EQ(decoder.keyboardFlags(), std::nullopt);
  // The answer and a typed q arrive in one read. The answer must set the flags and leave the q
  // behind it as the only input, at place 0x10.
  decoder.feed("\x1b[?0uq", inputs);
  EXPECT_EQ(decoder.keyboardFlags(), 0) << "the terminal has the protocol, none of its flags set";
  ASSERT_EQ(inputs.size(), 1u) << "the answer is no key";
  EXPECT_EQ(inputs[0].stroke.place, (pc::KeyPlace{0x10}));
}

// Once the terminal answers that it reports every key going down and up
// (flags 2 and 8 of the kitty keyboard protocol among those it took), its
// reports are presses and releases of places on the keyboard, whose Shift,
// Ctrl and Alt come from their own keys; the functional keys come in their
// other forms. The answer's flags come first in each case's bytes.
TEST(KeyDecoder, KeysReportedGoingDownAndUpArePressesAndReleasesOfPlaces) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<HostEvent> keys;
  };
  // 15 is 1 + 2 + 4 + 8, so it includes the flags 2 and 8 that switch the decoder to presses and
  // releases.
  constexpr char kEvents[] = "\x1b[?15u";
  // Every call of decode starts with a new decoder, so each case has to bring the answer again.
  // The last two cases leave it out or send a smaller one, to show that the reports are then plain
  // strokes.
  const auto with = [&](const std::string& bytes) { return kEvents + bytes; };
  // The event follows the modifiers after a colon: 2 is a repeat, 3 a release, and none a press.
  // Presses and repeats type, so a held with two repeats gives three words. With Alt held, the
  // keypad's digits collect a number instead: 6 and 5 make 65, or 0x41, and Alt's release types it
  // with scan code 0. In 1092::97 the third part, 97, is the key's place in the standard layout,
  // and it decides over the Cyrillic letter 1092.
  const Case cases[] = {
      {"a down and up is one a", with("\x1b[97u\x1b[97;1:3u"), {word(0x1E61)}},
      {"a held repeats", with("\x1b[97u\x1b[97;1:2u\x1b[97;1:2u\x1b[97;1:3u"),
       {word(0x1E61), word(0x1E61), word(0x1E61)}},
      {"Shift from its own key, the right one too", with("\x1b[57447;2u\x1b[97;2u\x1b[97;2:3u\x1b[57447;1:3u\x1b[97u"),
       {word(0x1E41), word(0x1E61)}},
      {"Ctrl-6", with("\x1b[57442;5u\x1b[54;5u\x1b[54;5:3u\x1b[57442;1:3u"), {word(0x071E)}},
      {"the key by its place in the standard layout", with("\x1b[1092::97u\x1b[1092::97;1:3u"), {word(0x1E61)}},
      {"the cursor keys' other form", with("\x1b[B\x1b[1;1:3B\x1b[1;1:2B\x1b[1;1:3B"), {word(0x5000), word(0x5000)}},
      {"Ctrl-End", with("\x1b[57442;5u\x1b[1;5F\x1b[1;5:3F\x1b[57442;1:3u"), {word(0x7500)}},
      {"F1, F3 and Del with their events", with("\x1b[P\x1b[1;1:3P\x1b[13~\x1b[13;1:3~\x1b[3~\x1b[3;1:3~"),
       {word(0x3B00), word(0x3D00), word(0x5300)}},
      {"Num Lock as reported turns the keypad's 8 to the digit", with("\x1b[57419;129u\x1b[57419;129:3u"),
       {word(0x4838)}},
      {"Alt with the keypad's 6 and 5 types A as Alt goes up",
       with("\x1b[57443;3u\x1b[57405;3u\x1b[57405;3:3u\x1b[57404;3u\x1b[57404;3:3u\x1b[57443;1:3u"),
       {word(0x0041)}},
      {"Ctrl with Pause is Ctrl-Break", with("\x1b[57442;5u\x1b[57362;5u\x1b[57362;5:3u\x1b[57442;1:3u"),
       {{Kind::CtrlBreak, 0}}},
      {"Ctrl-C is Ctrl-Break as it goes down, once", with("\x1b[57442;5u\x1b[99;5u\x1b[99;5:2u\x1b[99;5:3u"),
       {{Kind::CtrlBreak, 0}}},
      {"F11 and F12 act as they go down, not up", with("\x1b[23~\x1b[23;1:3~\x1b[24~\x1b[24;1:3~"),
       {{Kind::Redraw, 0}, {Kind::SwapDisks, 0}}},
      // Alt let go in another window: the next key says it is not held.
      {"a release that went elsewhere", with("\x1b[57443;3u\x1b[97u\x1b[97;1:3u"), {word(0x1E61)}},
      {"a press that went elsewhere", with("\x1b[97;5u\x1b[97;5:3u"), {word(0x1E01)}},
      // Before the answer, or where the terminal took only some of the flags:
      // strokes, a release no key.
      {"without the answer", "\x1b[97u\x1b[97;1:3u\x1b[1;1:3B", {word(0x1E61)}},
      {"with only the first flag taken", "\x1b[?1u\x1b[97u\x1b[97;1:3u\x1b[57441;2u", {word(0x1E61)}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// What kitty 0.26.5 sent with the flags the host pushes, for the keys typed
// into it with xdotool (tests/terminals/kitty-key-events.txt, which names
// them): every key going down and up, xdotool letting the modifier go first.
TEST(KeyDecoder, KittysReportsOfKeysGoingDownAndUpAreThePcsKeys) {
  const std::string sent = recordedKeys("kitty-key-events.txt");
  ASSERT_FALSE(sent.empty()) << "the recording of kitty's keys";
  // The answer is put in front so that the decoder takes the recorded reports as presses and
  // releases from the first byte on. As strokes, the modifiers' own keys would not be followed.
  EXPECT_EQ(decode("\x1b[?15u" + sent),
            (std::vector<HostEvent>{word(0x0300), word(0x071E), word(0x1C0A), word(0x7200), {Kind::CtrlBreak, 0},
                                    word(0x011B), word(0x1E41), word(0x4A2D), word(0x7500), word(0x3B00), word(0x3D00),
                                    word(0x4800)}))
      << "Ctrl with 3, 4, 5, 7, 8, 9 and Alt with Esc, Enter, Tab and Backspace give nothing, as on the PC";
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWaitsForItsEnd) {
  // One decoder serves the whole test, since what it keeps between reads is the thing tested. The
  // inputs gather in one vector too, so each size counts everything so far.
  host::KeyDecoder decoder;
  std::vector<host::TerminalInput> inputs;
  // The sequence stops after its first parameter. It must give no input yet and must not be
  // dropped or typed as text.
  decoder.feed("\x1b[1;", inputs);
  EXPECT_TRUE(inputs.empty());
  EXPECT_TRUE(decoder.waiting());
  decoder.feed("5F", inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].stroke.place, pc::place::kEnd);
  // The 5 for Ctrl came in the second read and the parameter before it in the first, so this holds
  // only if both halves were read as one sequence.
  EXPECT_TRUE(inputs[0].stroke.ctrl);
  EXPECT_FALSE(decoder.waiting());
  decoder.feed("\x1b", inputs);
  EXPECT_EQ(inputs.size(), 1u) << "a lone ESC waits for the timeout";
  decoder.timeout(inputs);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs.back().stroke.place, pc::place::kEsc);
  // An ESC with nothing after it is the Esc key itself, not the Alt prefix it would be before
  // another key.
  EXPECT_FALSE(inputs.back().stroke.alt);
}

TEST(KeyDecoder, KeysReportedGoingDownAndUpGoToTheKeyboardAsTheyAre) {
  using Input = host::TerminalInput;
  // Only the place is given and the stroke's modifiers keep their defaults. What Shift and Alt do
  // here must come from their own presses.
  const auto down = [](pc::KeyPlace place) { return Input{Input::Kind::KeyDown, {place}}; };
  const auto up = [](pc::KeyPlace place) { return Input{Input::Kind::KeyUp, {place}}; };
  constexpr pc::KeyPlace kA{0x1E};
  pc::XtKeyboard keyboard;
  std::vector<HostEvent> events;
  // Shift held across a stroke and a held a; Alt with the keypad's 6 and 5, a Shift tap between.
  host::typeOn(keyboard,
               {down(pc::place::kLeftShift), {Input::Kind::Stroke, {kA}}, down(kA), down(kA), up(kA),
                up(pc::place::kLeftShift), down(pc::place::kAlt), down(pc::place::kKeypad6), up(pc::place::kKeypad6),
                down(pc::place::kRightShift), up(pc::place::kRightShift), down(pc::place::kKeypad5),
                up(pc::place::kKeypad5), up(pc::place::kAlt)},
               events);
  // The stroke has no Shift of its own, yet gives 'A' (0x41) because Shift is held down, and it
  // must not let that Shift go: the two presses of a after it are capitals too. The last word is
  // the keypad's 65 typed as Alt goes up, which the tap of Shift between the digits must not
  // reset.
  EXPECT_EQ(events, (std::vector<HostEvent>{word(0x1E41), word(0x1E41), word(0x1E41), word(0x0041)}));
}

// A monochrome screen of blanks with these cells written, the cursor off.
struct MonoWith : pc::Adapter {
  // Takes pairs of a cell's number, counted row by row from the top left, and the word to write
  // there. Tests thus name only the cells they are about.
  explicit MonoWith(std::initializer_list<std::pair<int, std::uint16_t>> cells)
      : pc::Adapter(pc::AdapterKind::Mono, true) {
    // A blank (0x20) in the normal attribute 0x07. Every cell not listed keeps it.
    fill(0x0720);
    // A cell takes two bytes, character and attribute, so its offset is twice its number.
    for (const auto& [cell, value] : cells) writeWord(static_cast<std::size_t>(cell) * 2, value);
    setCursorHidden(true);
  }
};

TEST(TerminalFrame, MonochromeAttributesAndTheBlink) {
  // The high byte is the attribute: 07 normal, 0F bright, 70 reverse, 01 underlined, 00 invisible.
  // In 0x87CD the top bit is the blink over normal 07, and CD is the double line of the PC's
  // character set, which the frame must hold as UTF-8.
  const MonoWith adapter({{0, 0x0741}, {1, 0x0F42}, {2, 0x7043}, {3, 0x0144}, {4, 0x0045}, {5, 0x87CD}});
  const host::TerminalFrame shown = host::composeFrame(adapter, true, nullptr);
  EXPECT_EQ(shown.at(0, 0).glyph, "A");
  EXPECT_EQ(shown.at(0, 0).foreground, 0xAAAAAAu);
  EXPECT_EQ(shown.at(0, 1).foreground, 0xFFFFFFu) << "bright";
  EXPECT_EQ(shown.at(0, 2).foreground, 0x000000u) << "reverse";
  EXPECT_EQ(shown.at(0, 2).background, 0xAAAAAAu);
  EXPECT_TRUE(shown.at(0, 3).underline);
  EXPECT_EQ(shown.at(0, 4).glyph, " ") << "attribute 0 shows nothing";
  EXPECT_EQ(shown.at(0, 5).glyph, "═");
  // The same adapter in the other phase of the blink. Only the cell with the blink bit may lose
  // its glyph, which is why the plain A is checked again.
  const host::TerminalFrame dark = host::composeFrame(adapter, false, nullptr);
  EXPECT_EQ(dark.at(0, 5).glyph, " ") << "a blinking cell in the blink's dark phase";
  EXPECT_EQ(dark.at(0, 0).glyph, "A");
}

TEST(TerminalFrame, FortyColumnTextFillsTheEightyColumns) {
  pc::Adapter colour(pc::AdapterKind::Colour, true);
  // Mode 1 is text of 40 columns, so rows are 40 cells apart in the offsets below.
  colour.setMode(1);
  colour.fill(0x1120);
  colour.writeWord(2 * (2 * 40 + 1), 0x1054);  // "T" black on blue at row 2, column 1
  // Row 4, column 29 of the 40. The frame has 80 columns, so the cursor is expected at 29 * 2 =
  // 58.
  colour.setCursorCell(4 * 40 + 29);
  colour.setCursorHidden(false);
  colour.setCursorLines(6, 7);
  const host::TerminalFrame frame = host::composeFrame(colour, true, nullptr);
  // Column 1 becomes columns 2 and 3: the glyph stands in the left one and a blank in the right
  // one. The blank must carry the cell's background, or a stripe would show between the letters.
  EXPECT_EQ(frame.at(2, 2).glyph, "T");
  EXPECT_EQ(frame.at(2, 3).glyph, " ");
  EXPECT_EQ(frame.at(2, 3).background, 0x0000AAu);
  EXPECT_EQ(frame.at(2, 2).foreground, 0x000000u);
  EXPECT_TRUE(frame.cursorShown);
  EXPECT_EQ(frame.cursorRow, 4);
  EXPECT_EQ(frame.cursorColumn, 58);
}

TEST(TerminalFrame, OnlyWhatChangedIsSent) {
  MonoWith adapter({});
  const host::TerminalFrame before = host::composeFrame(adapter, true, nullptr);
  const std::string everything = host::frameUpdate(nullptr, before, host::ColourDepth::TrueColour);
  // With no frame before, everything is sent: 80 * 25 = 2000 cells of at least a byte each, and
  // the sequences on top.
  EXPECT_GT(everything.size(), 2000u);
  EXPECT_EQ(host::frameUpdate(&before, before, host::ColourDepth::TrueColour), "");
  // Row 22, column 22, counted from 0. The terminal counts from 1, hence 23;23 in the position
  // looked for below.
  adapter.writeWord(2 * (22 * 80 + 22), 0x0739);
  adapter.writeWord(2 * (22 * 80 + 23), 0x0738);
  const host::TerminalFrame after = host::composeFrame(adapter, true, nullptr);
  const std::string change = host::frameUpdate(&before, after, host::ColourDepth::TrueColour);
  EXPECT_NE(change.find("\x1B[23;23H"), std::string::npos);
  // Both cells have the same colours and stand side by side, so the digits must come together with
  // no sequence between them.
  EXPECT_NE(change.find("98"), std::string::npos);
  EXPECT_LT(change.size(), 64u) << "a countdown step sends a few dozen bytes";
}

// mlterm ignores a sequence of more than ten parameters: two colours in 24
// bits are ten, so the underline goes in a sequence of its own.
TEST(TerminalFrame, NoSequenceHasMoreThanTenParameters) {
  MonoWith adapter({{0, 0x0141}, {1, 0x7042}, {2, 0x0F43}});  // underlined, reversed, bright
  const host::TerminalFrame frame = host::composeFrame(adapter, true, nullptr);
  const std::string sent = host::frameUpdate(nullptr, frame, host::ColourDepth::TrueColour);
  int styles = 0;
  for (std::size_t at = sent.find("\x1B["); at != std::string::npos; at = sent.find("\x1B[", at + 1)) {
    // Runs over the digits and semicolons to the byte that ends the sequence. Only an 'm' there
    // sets colours or styles; positions and other sequences are passed over.
    std::size_t end = at + 2;
    while (end < sent.size() && ((sent[end] >= '0' && sent[end] <= '9') || sent[end] == ';')) ++end;
    if (end >= sent.size() || sent[end] != 'm') continue;
    ++styles;
    // Parameters are one more than the semicolons between them: 38;2;170;170;170;48;2;0;0;0 has
    // nine semicolons and so the ten that are allowed.
    const auto parameters = 1 + std::count(sent.begin() + static_cast<long>(at), sent.begin() + static_cast<long>(end), ';');
    EXPECT_LE(parameters, 10) << sent.substr(at + 1, end - at);
  }
  // Without this the test would pass if no style was found at all, as the limit is checked only
  // inside the loop.
  EXPECT_GE(styles, 4) << "the underline and the colours of the first cell, and the changes after it";
}

TEST(TerminalFrame, AScreenIsWhollyNewWhenMoreThanAQuarterOfItsCellsChange) {
  const host::TerminalFrame blank = host::composeFrame(MonoWith({}), true, nullptr);
  // Builds a new blank screen for each call and changes its first cells, so count is exactly the
  // number of cells that differ from blank, as long as value isn't the blank word itself.
  const auto withCells = [](int count, std::uint16_t value) {
    MonoWith adapter({});
    for (int cell = 0; cell < count; ++cell) adapter.writeWord(static_cast<std::size_t>(cell) * 2, value);
    return host::composeFrame(adapter, true, nullptr);
  };
  struct Case {
    const char* what;
    host::TerminalFrame after;
    bool whole;
  };
  // The screen has 2000 cells, so the limit is 500: exactly 500 is still a partial change and 501
  // is a whole one. The last case writes blanks over blanks in reverse, so a change of colour
  // alone has to count.
  const Case cases[] = {
      {"the same screen", blank, false},
      {"a countdown step", withCells(2, 0x0739), false},
      {"a quarter of the cells", withCells(500, 0x0741), false},
      {"one more than a quarter", withCells(501, 0x0741), true},
      {"only the colours of most cells", withCells(1500, 0x7020), true},
  };
  for (const Case& c : cases) EXPECT_EQ(host::wholeScreenChanges(blank, c.after), c.whole) << c.what;
  // The cells are the same in both frames, so the flag alone must make the screen count as new.
  host::TerminalFrame doubleWidth = blank;
  doubleWidth.doubleWidth = true;
  EXPECT_TRUE(host::wholeScreenChanges(blank, doubleWidth)) << "single-width lines to double-width ones";
}

// Cell 24 * 80 + column is on the last row.
TEST(TerminalFrame, TheLastRowIsEmptyOnlyWhenItHoldsBlanksOfOneColourAndNoCursor) {
  constexpr int kLast = 24 * 80;
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::uint16_t>> cells;
    int cursorCell;  // -1: hidden
    bool empty;
  };
  // The cells next to the row are tried as well: kLast - 1 is the end of the row above, and kLast
  // - 70 is column 10 of that row. Neither may count, while kLast + 79, the row's last column,
  // must.
  const std::vector<Case> cases = {
      {"blanks", {{kLast - 1, 0x0741}}, -1, true},
      {"attribute 0 hides a character", {{kLast + 5, 0x0041}}, -1, true},
      {"a character", {{kLast + 79, 0x0741}}, -1, false},
      {"a reverse blank", {{kLast + 3, 0x7020}}, -1, false},
      {"an underlined blank", {{kLast + 3, 0x0120}}, -1, false},
      {"the cursor", {}, kLast + 10, false},
      {"the cursor a row higher", {}, kLast - 70, true},
  };
  for (const Case& c : cases) {
    MonoWith adapter({});
    for (const auto& [cell, value] : c.cells) adapter.writeWord(static_cast<std::size_t>(cell) * 2, value);
    // MonoWith hides the cursor, so a case that wants one has to show it again and place it.
    if (c.cursorCell >= 0) {
      adapter.setCursorHidden(false);
      adapter.setCursorCell(static_cast<std::uint16_t>(c.cursorCell));
      adapter.setCursorLines(11, 12);
    }
    EXPECT_EQ(host::lastRowEmpty(host::composeFrame(adapter, true, nullptr)), c.empty) << c.what;
  }
  pc::Adapter blue(pc::AdapterKind::Colour, true);
  blue.setMode(1);
  // Attribute 0x11 is blue on blue. The row counts as empty although it isn't black: what matters
  // is that its blanks share one colour.
  blue.fill(0x1120);
  blue.setCursorHidden(true);
  EXPECT_TRUE(host::lastRowEmpty(host::composeFrame(blue, true, nullptr))) << "blanks on blue";
  // The last cell of the row in 40 columns, still a blank but with background 4, red. A row of two
  // colours can't be taken for empty.
  blue.writeWord(2 * (24 * 40 + 39), 0x4020);
  EXPECT_FALSE(host::lastRowEmpty(host::composeFrame(blue, true, nullptr))) << "one blank on red among blue";
}

TEST(TerminalFrame, AFrameOfTwentyFourRowsSendsNothingOfTheLast) {
  // Marks the last row with A and the one above it with B, so that the bytes sent show where the
  // output stops.
  host::TerminalFrame frame = host::composeFrame(MonoWith({{24 * 80, 0x0741}, {23 * 80, 0x0742}}), true, nullptr);
  frame.rows = 24;
  const std::string everything = host::frameUpdate(nullptr, frame, host::ColourDepth::TrueColour);
  EXPECT_NE(everything.find("\x1B[24;1H"), std::string::npos);
  EXPECT_EQ(everything.find("\x1B[25;"), std::string::npos);
  // This looks for the letter anywhere in the bytes, so it would also fail on a sequence that ends
  // in A, such as cursor up.
  EXPECT_EQ(everything.find('A'), std::string::npos);
  // The cells are equal and only the height differs, so an update by cells alone would have
  // nothing to send at the top left.
  host::TerminalFrame whole = frame;
  whole.rows = 25;
  EXPECT_NE(host::frameUpdate(&frame, whole, host::ColourDepth::TrueColour).find("\x1B[1;1H"), std::string::npos)
      << "a frame of another height is sent whole";
}

TEST(TerminalFrame, ColoursForEachDepth) {
  using host::ColourDepth;
  // The second argument chooses the foreground (38) or the background (48).
  EXPECT_EQ(host::colourParameters(0xAAAAAA, true, ColourDepth::TrueColour), "38;2;170;170;170");
  EXPECT_EQ(host::colourParameters(0xAAAAAA, true, ColourDepth::Colours256), "38;5;7");
  // The terminal's palette has red and blue the other way round from the PC's: blue is 1 on the PC
  // but 4 here.
  EXPECT_EQ(host::colourParameters(0x0000AA, false, ColourDepth::Colours256), "48;5;4");
  // Bright foregrounds start at 90, so white is 90 + 7; the plain background of brown is 40 + 3.
  EXPECT_EQ(host::colourParameters(0xFFFFFF, true, ColourDepth::Colours16), "97");
  EXPECT_EQ(host::colourParameters(0xAA5500, false, ColourDepth::Colours16), "43");
  // This grey is none of the sixteen PC colours, so it goes to the grey ramp that starts at 232
  // with steps of 10 from 8: 8 + 12 * 10 = 128 = 0x80, hence 232 + 12 = 244.
  EXPECT_EQ(host::colourParameters(0x808080, true, ColourDepth::Colours256), "38;5;244");
  EXPECT_EQ(host::colourDepthFromEnvironment("truecolor", "xterm"), ColourDepth::TrueColour);
  // With no first value the terminal's name decides, and a null there must be accepted as a
  // variable that isn't set.
  EXPECT_EQ(host::colourDepthFromEnvironment(nullptr, "tmux-256color"), ColourDepth::Colours256);
  EXPECT_EQ(host::colourDepthFromEnvironment(nullptr, "linux"), ColourDepth::Colours16);
}

}  // namespace
