// The BIOS keyboard buffer and the words of the 83-key keyboard.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pc/key_place.h"
#include "pc/keyboard_buffer.h"
#include "pc/xt_keyboard.h"

namespace {

namespace place = pc::place;
using pc::KeyPlace;

// Pushes are taken until fifteen keys wait; the sixteenth is refused with false and the fifteen
// stay as they were. peek shows the oldest key without taking it, so the pops still begin at 1. An
// empty buffer pops an empty optional, not a zero. The last pop giving 17 shows that the refused
// 16 left nothing behind.
TEST(KeyboardBuffer, HoldsFifteenKeysInOrderAndLosesTheSixteenth) {
  pc::KeyboardBuffer buffer;
  for (std::uint16_t i = 1; i <= 15; ++i) EXPECT_TRUE(buffer.push(i));
  EXPECT_FALSE(buffer.push(16));
  EXPECT_EQ(buffer.size(), 15u);
  EXPECT_EQ(buffer.peek(), 1);
  for (std::uint16_t i = 1; i <= 15; ++i) EXPECT_EQ(buffer.pop(), i);
  EXPECT_FALSE(buffer.pop().has_value());
  EXPECT_TRUE(buffer.push(17)) << "room again once emptied";
  EXPECT_EQ(buffer.pop(), 17);
}

// A word has the scan code in its high byte and the character in its low byte: 0x1E61 is scan 0x1E
// with 'a', 0x61. Most Alt rows have a zero low byte, but Alt with the space bar keeps its 0x20.
// F1 changes its high byte instead: 0x3B plain, 0x54 with Shift, 0x5E with Ctrl, 0x68 with Alt.
TEST(XtKeyboard, WordsForEachShiftState) {
  struct Case {
    std::uint8_t scan;
    pc::KeyModifier modifier;
    // Empty means the key gives no word in that state, which differs from a word with a zero low
    // byte: Ctrl with scan 0x03 gives 0x0300, Ctrl with 0x02 gives nothing.
    std::optional<std::uint16_t> word;
  };
  using M = pc::KeyModifier;
  const Case cases[] = {
      {0x1E, M::None, 0x1E61},  {0x1E, M::Shift, 0x1E41}, {0x1E, M::Ctrl, 0x1E01},
      {0x1E, M::Alt, 0x1E00},   {0x3B, M::None, 0x3B00},  {0x3B, M::Shift, 0x5400},
      {0x3B, M::Ctrl, 0x5E00},  {0x3B, M::Alt, 0x6800},   {0x44, M::Alt, 0x7100},
      {0x4F, M::None, 0x4F00},  {0x4F, M::Ctrl, 0x7500},  {0x4F, M::Shift, 0x4F31},
      {0x0F, M::Shift, 0x0F00}, {0x03, M::Ctrl, 0x0300},  {0x02, M::Ctrl, std::nullopt},
      {0x02, M::Alt, 0x7800},   {0x0B, M::Alt, 0x8100},   {0x01, M::None, 0x011B},
      {0x39, M::Alt, 0x3920},   {0x1C, M::Ctrl, 0x1C0A},  {0x4A, M::None, 0x4A2D},
      {0x0C, M::None, 0x0C2D},  {0x4E, M::None, 0x4E2B},  {0x48, M::Ctrl, std::nullopt},
      {0x1D, M::None, std::nullopt}, {0x60, M::None, std::nullopt},
  };
  for (const Case& c : cases) {
    // The casts to int make a failure print numbers; a std::uint8_t would go to the stream as a
    // character.
    EXPECT_EQ(pc::xtKeyWord(c.scan, c.modifier), c.word)
        << "scan " << int(c.scan) << " modifier " << int(c.modifier);
  }
}

// A round trip over 0x21 to 0x7E: the character gives a stroke, and the stroke's scan code and
// shift must give the character back. The asserts stop the test before an empty optional is read.
TEST(XtKeyboard, EveryPrintableCharacterHasTheStrokeThatTypesIt) {
  for (char c = 0x21; c < 0x7F; ++c) {
    const auto stroke = pc::strokeForCharacter(c);
    ASSERT_TRUE(stroke) << c;
    const auto word = pc::xtKeyWord(stroke->place.scan, stroke->shift ? pc::KeyModifier::Shift
                                                                      : pc::KeyModifier::None);
    ASSERT_TRUE(word) << c;
    // Only the low byte is compared, because one character can sit on two keys: '-' is 0x0C2D on
    // the main block and 0x4A2D on the keypad, and either stroke would type it.
    EXPECT_EQ(*word & 0xFF, static_cast<unsigned char>(c)) << c;
  }
  // The space lies just below the loop's range and has no stroke here, so whoever types text
  // through strokes has to deal with it apart.
  EXPECT_FALSE(pc::strokeForCharacter(' ').has_value());
}

// A key going down or up.
struct Step {
  bool down;
  KeyPlace place;
};
Step down(KeyPlace p) { return {true, p}; }
Step up(KeyPlace p) { return {false, p}; }

// The left side is taken by value, so the caller's steps stay unchanged and sums can be chained.
// Both sides must already be vectors, which is why braced steps are written out as
// std::vector<Step>{...} where they are added.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Step> tap(KeyPlace p) { return {down(p), up(p)}; }
// Calls nest like held keys: with(kCtrl, with(kAlt, tap(kA))) is Ctrl down, Alt down, a down, a
// up, Alt up, Ctrl up.
std::vector<Step> with(KeyPlace modifier, const std::vector<Step>& inner) {
  return std::vector<Step>{down(modifier)} + inner + std::vector<Step>{up(modifier)};
}

// Releases are asked for words as well as presses, since an Alt code comes only when Alt goes up.
// The keyboard is the caller's, so held keys and locks carry over from one call to the next. The
// result keeps the order of the words but not which step gave them.
std::vector<std::uint16_t> play(pc::XtKeyboard& keyboard, const std::vector<Step>& steps) {
  std::vector<std::uint16_t> words;
  for (const Step& step : steps) {
    const auto word = step.down ? keyboard.press(step.place) : keyboard.release(step.place);
    // This asks whether there is a word, not whether it is nonzero: Ctrl-Break's word is 0x0000
    // and has to be kept.
    if (word) words.push_back(*word);
  }
  return words;
}

constexpr KeyPlace kA{0x1E};
constexpr KeyPlace kX{0x2D};
constexpr KeyPlace kOne{0x02};
// The flags are Caps Lock, Num Lock and Scroll Lock, in that order.
constexpr pc::KeyLocks kCaps{true, false, false};
constexpr pc::KeyLocks kNum{false, true, false};

// The model adds held keys and locks to the table of words. Alt goes before Ctrl and Ctrl before
// Shift, whichever went down first. Shift and a lock cancel each other: with Caps Lock on, Shift a
// is 0x1E61 again, and with Num Lock on, Shift keypad 1 is 0x4F00 again.
TEST(XtKeyboardModel, KeysWithTheShiftStateAndLocksGiveTheBiosWords) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // All the words the steps give, in order. An empty list demands that no step gives one.
    std::vector<std::uint16_t> words;
  };
  // Several rows play one key in two states, so that a change carried from the first half shows in
  // the second. In the Ctrl with Num Lock row the keypad 1 that follows gives 0x4F00; had the lock
  // toggled, it would give 0x4F31.
  const Case cases[] = {
      {"a", tap(kA), {0x1E61}},
      {"Shift a", with(place::kLeftShift, tap(kA)), {0x1E41}},
      {"right Shift a", with(place::kRightShift, tap(kA)), {0x1E41}},
      {"Caps Lock a", tap(place::kCapsLock) + tap(kA), {0x1E41}},
      {"Caps Lock Shift a", tap(place::kCapsLock) + with(place::kLeftShift, tap(kA)), {0x1E61}},
      {"Caps Lock twice a", tap(place::kCapsLock) + tap(place::kCapsLock) + tap(kA), {0x1E61}},
      {"Caps Lock leaves the digits alone", tap(place::kCapsLock) + tap(kOne), {0x0231}},
      {"Ctrl a, Caps Lock or not", with(place::kCtrl, tap(kA)) + tap(place::kCapsLock) +
                                       with(place::kRightCtrl, tap(kA)), {0x1E01, 0x1E01}},
      {"Alt before Ctrl", with(place::kCtrl, with(place::kAlt, tap(kA))), {0x1E00}},
      {"Ctrl before Shift", with(place::kLeftShift, with(place::kCtrl, tap(kA))), {0x1E01}},
      {"Alt 1, Ctrl 1 has no word", with(place::kAlt, tap(kOne)) + with(place::kCtrl, tap(kOne)), {0x7800}},
      {"Alt Esc has no word", with(place::kAlt, tap(place::kEsc)), {}},
      {"keypad 1: End, Num Lock: 1", tap(place::kKeypad1) + tap(place::kNumLock) + tap(place::kKeypad1), {0x4F00, 0x4F31}},
      {"Shift turns Num Lock round", with(place::kLeftShift, tap(place::kKeypad1)) + tap(place::kNumLock) +
                                         with(place::kLeftShift, tap(place::kKeypad1)), {0x4F31, 0x4F00}},
      {"keypad 5 is a digit only", tap(place::kKeypad5) + tap(place::kNumLock) + tap(place::kKeypad5), {0x4C35}},
      {"Ctrl keypad 1 is Ctrl-End", with(place::kCtrl, tap(place::kKeypad1)), {0x7500}},
      {"the grey keys are cursor keys whatever Num Lock and Shift say",
       tap(place::kNumLock) + tap(place::kEnd) + with(place::kLeftShift, tap(place::kEnd)) + tap(place::kUp),
       {0x4F00, 0x4F00, 0x4800}},
      {"Ctrl with the grey keys", with(place::kCtrl, tap(place::kEnd) + tap(place::kHome) + tap(place::kUp)),
       {0x7500, 0x7700}},
      {"Alt with a grey key", with(place::kAlt, tap(place::kEnd)), {}},
      {"keypad Enter and /", tap(place::kKeypadEnter) + with(place::kCtrl, tap(place::kKeypadEnter)) +
                                  with(place::kLeftShift, tap(place::kKeypadSlash)) +
                                  with(place::kCtrl, tap(place::kKeypadSlash)), {0x1C0D, 0x1C0A, 0x352F}},
      {"keypad * and Print Screen", tap(place::kKeypadStar) + with(place::kLeftShift, tap(place::kKeypadStar)) +
                                        tap(place::kPrintScreen) + with(place::kCtrl, tap(place::kPrintScreen)),
       {0x372A, 0x372A, 0x7200}},
      {"Ins on the keypad and the grey Ins; 0 under Num Lock",
       tap(place::kKeypad0) + tap(place::kInsert) + tap(place::kNumLock) + tap(place::kKeypad0) + tap(place::kInsert),
       {0x5200, 0x5200, 0x5230, 0x5200}},
      {"keys the 83-key keyboard did not have", tap(place::kF11) + tap(place::kF12) + tap(place::kLeftSystem) +
                                                    tap(place::kMenu) + tap(place::kBetweenShiftAndZ) + tap(place::kPause),
       {}},
      {"Ctrl-Break by Scroll Lock, Pause, and Pause's Ctrl form",
       with(place::kCtrl, tap(place::kScrollLock)) + with(place::kRightCtrl, tap(place::kPause)) +
           with(place::kCtrl, tap(place::kCtrlPause)),
       {0x0000, 0x0000, 0x0000}},
      {"Ctrl with Num Lock is the PC's pause: no word, no toggle",
       with(place::kCtrl, tap(place::kNumLock)) + tap(place::kKeypad1), {0x4F00}},
      {"a key let go that never went down", {up(kA), up(place::kAlt)}, {}},
  };
  for (const Case& c : cases) {
    // Each case needs its own keyboard, or a lock left on by one row would change the words of the
    // next.
    pc::XtKeyboard keyboard;
    EXPECT_EQ(play(keyboard, c.steps), c.words) << c.what;
  }
}

TEST(XtKeyboardModel, LocksToggleOncePerPressAndFollowTheRealKeyboard) {
  pc::XtKeyboard keyboard;
  keyboard.press(place::kCapsLock);
  keyboard.press(place::kCapsLock);  // held: the keyboard repeats it
  keyboard.release(place::kCapsLock);
  EXPECT_EQ(keyboard.locks(), kCaps) << "held down, Caps Lock toggles once";
  play(keyboard, tap(place::kNumLock) + tap(place::kScrollLock));
  // Caps Lock is still on from the presses above, and one tap each adds the other two.
  EXPECT_EQ(keyboard.locks(), (pc::KeyLocks{true, true, true}));
  play(keyboard, with(place::kCtrl, tap(place::kCapsLock)));
  EXPECT_TRUE(keyboard.locks().caps) << "Ctrl with Caps Lock toggles nothing";

  // A host that reads the real keyboard's locks: they hold from the next key on.
  pc::XtKeyboard followed;
  // The first argument is the key whose event brought the lock states, the second the states
  // themselves. They have to be handed over before the press they are meant to affect.
  followed.followLocks(kA, kCaps);
  EXPECT_EQ(followed.press(kA), 0x1E41);
  followed.release(kA);
  // The whole state is replaced, not merged: Caps Lock, on until now, is off afterwards, as the
  // comparison with kNum shows.
  followed.followLocks(kA, kNum);
  EXPECT_EQ(followed.press(place::kKeypad1), 0x4F31);
  EXPECT_EQ(followed.locks(), kNum);
  // A lock key's own event says the state before or after its toggle, as the system has it: not taken.
  followed.followLocks(place::kCapsLock, pc::KeyLocks{});
  followed.press(place::kCapsLock);
  // From Num Lock alone, the press adds Caps Lock. Had the all-off state that came with the Caps
  // Lock event been taken, Num Lock would be off here.
  EXPECT_EQ(followed.locks(), (pc::KeyLocks{true, true, false}));
}

// While Alt is held, keypad digits build a decimal number, and the release of the last Alt gives
// it as a word with a zero high byte: 6 then 5 is 65, 0x0041. The digits give no words of their
// own.
TEST(XtKeyboardModel, AltWithKeypadDigitsTypesACharacterByItsCodeWhenAltGoesUp) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::uint16_t> words;
  };
  // Taps the keys one after another, each let go before the next goes down. Holding a digit has to
  // be spelled out with down and up.
  const auto digits = [](std::initializer_list<KeyPlace> keys) {
    std::vector<Step> steps;
    for (const KeyPlace key : keys) steps = steps + tap(key);
    return steps;
  };
  using namespace pc::place;
  // The number is kept modulo 256: 300 leaves 44, 0x2C, while 256 leaves 0 and gives no word. A
  // key that is not a keypad digit drops what was gathered, so 6, x, 5 ends as 5; Shift and Ctrl
  // do not. A repeated press counts as another digit, so a held 6 makes 66, 0x42.
  const Case cases[] = {
      {"Alt 6 5 is A, scan code 0", with(kAlt, digits({kKeypad6, kKeypad5})), {0x0041}},
      {"Alt 1 3 0 is the PC's e acute", with(kRightAlt, digits({kKeypad1, kKeypad3, kKeypad0})), {0x0082}},
      {"leading zeros", with(kAlt, digits({kKeypad0, kKeypad0, kKeypad6, kKeypad5})), {0x0041}},
      {"taken modulo 256", with(kAlt, digits({kKeypad3, kKeypad0, kKeypad0})), {0x002C}},
      {"256 is 0: nothing", with(kAlt, digits({kKeypad2, kKeypad5, kKeypad6})), {}},
      {"Alt alone", tap(kAlt), {}},
      {"Num Lock makes no difference", tap(kNumLock) + with(kAlt, digits({kKeypad6, kKeypad5})), {0x0041}},
      {"Shift and Ctrl taps between the digits keep the number",
       with(kAlt, tap(kKeypad6) + tap(kLeftShift) + tap(kCtrl) + tap(kRightCtrl) + tap(kKeypad5)), {0x0041}},
      {"another key between the digits spoils it, and gives its Alt word",
       with(kAlt, tap(kKeypad6) + tap(kX) + tap(kKeypad5)), {0x2D00, 0x0005}},
      {"the grey keys are not the keypad's digits", with(kAlt, tap(kKeypad6) + tap(kEnd) + tap(kKeypad5)), {0x0005}},
      {"the code comes when the last Alt goes up",
       {down(kAlt), down(kRightAlt), down(kKeypad6), up(kKeypad6), down(kKeypad5), up(kKeypad5), up(kRightAlt),
        up(kAlt)},
       {0x0041}},
      {"each code once", with(kAlt, digits({kKeypad6, kKeypad5})) + tap(kAlt), {0x0041}},
      {"a held digit repeats, as the PC's keyboard sent it again",
       {down(kAlt), down(kKeypad6), down(kKeypad6), up(kKeypad6), up(kAlt)}, {0x0042}},
  };
  for (const Case& c : cases) {
    pc::XtKeyboard keyboard;
    EXPECT_EQ(play(keyboard, c.steps), c.words) << c.what;
  }
  pc::XtKeyboard elsewhere;
  play(elsewhere, {down(place::kAlt), down(place::kKeypad6), up(place::kKeypad6)});
  elsewhere.releaseAll();  // the keys went to another window with Alt held
  EXPECT_FALSE(elsewhere.altHeld());
  // releaseAll has to drop the half-typed number along with Alt. If the 6 were still waiting, this
  // tap of Alt would give 0x0006 ahead of the a.
  EXPECT_EQ(play(elsewhere, tap(place::kAlt) + tap(kA)), (std::vector<std::uint16_t>{0x1E61}));
}

// A second down without an up between is the keyboard's own repeat. Character keys give a word for
// each; the grey Ins and Ctrl-Break give one until they are let go.
TEST(XtKeyboardModel, AHeldKeyRepeatsButShiftsLocksInsAndCtrlBreakActOnce) {
  pc::XtKeyboard keyboard;
  const std::vector<Step> heldA = {down(kA), down(kA), down(kA), up(kA)};
  EXPECT_EQ(play(keyboard, heldA), (std::vector<std::uint16_t>{0x1E61, 0x1E61, 0x1E61}));
  EXPECT_EQ(play(keyboard, {down(place::kLeftShift), down(place::kLeftShift), down(kA), down(kA), up(kA),
                            up(place::kLeftShift)}),
            (std::vector<std::uint16_t>{0x1E41, 0x1E41}));
  // Two downs and a single up leave Shift released, so presses of the same key are not counted.
  EXPECT_FALSE(keyboard.shiftHeld());
  EXPECT_EQ(play(keyboard, {down(place::kInsert), down(place::kInsert), up(place::kInsert)}),
            (std::vector<std::uint16_t>{0x5200}));
  EXPECT_EQ(play(keyboard, {down(place::kCtrl), down(place::kScrollLock), down(place::kScrollLock),
                            up(place::kScrollLock), up(place::kCtrl)}),
            (std::vector<std::uint16_t>{0x0000}));
  EXPECT_EQ(play(keyboard, tap(place::kNumLock) + std::vector<Step>{down(place::kKeypad0), down(place::kKeypad0)}),
            (std::vector<std::uint16_t>{0x5230, 0x5230}))
      << "the keypad's 0 is a digit under Num Lock, and repeats";
}

// The flags after the place are Shift, Ctrl and Alt, in that order. type returns a list because
// the presses and releases it makes may each give a word. With Shift and Alt together, Alt wins as
// it does for keys pressed by hand: 0x1E00.
TEST(XtKeyboardModel, AStrokeHoldsItsModifiersAroundTheKey) {
  pc::XtKeyboard keyboard;
  EXPECT_EQ(keyboard.type({kA, true}), (std::vector<std::uint16_t>{0x1E41}));
  EXPECT_EQ(keyboard.type({place::kEnd, false, true}), (std::vector<std::uint16_t>{0x7500}));
  EXPECT_EQ(keyboard.type({kA, true, false, true}), (std::vector<std::uint16_t>{0x1E00}));
  EXPECT_FALSE(keyboard.shiftHeld() || keyboard.ctrlHeld() || keyboard.altHeld()) << "all let go after";
  keyboard.press(place::kLeftShift);
  EXPECT_EQ(keyboard.type({kA}), (std::vector<std::uint16_t>{0x1E41})) << "a stroke adds to what is held";
  keyboard.press(place::kRightShift);
  // Both Shift keys are already down, so the stroke's own Shift has nothing to add and must not
  // release either of them afterwards.
  EXPECT_EQ(keyboard.type({kA, true}), (std::vector<std::uint16_t>{0x1E41}));
  EXPECT_TRUE(keyboard.shiftHeld()) << "a stroke lets go only what it pressed";
}

// The table picks places from across the usage range, with an empty place for usages that have no
// key here. The loop after it goes through all 256 usages, to catch two that fall on one place by
// mistake.
TEST(KeyPlaces, UsbUsagesNameThePlacesOfThePcKeyboard) {
  struct Case {
    std::uint16_t usage;
    std::optional<KeyPlace> place;
  };
  const Case cases[] = {
      {0x04, KeyPlace{0x1E}},     // a
      {0x14, KeyPlace{0x10}},     // q
      {0x1D, KeyPlace{0x2C}},     // z
      {0x1E, KeyPlace{0x02}},     // 1
      {0x27, KeyPlace{0x0B}},     // 0
      {0x28, place::kEnter},      {0x29, place::kEsc},         {0x2C, place::kSpace},
      {0x31, KeyPlace{0x2B}},     {0x32, KeyPlace{0x2B}},      // \ and the ISO keyboard's # in its place
      {0x38, KeyPlace{0x35}},     // /
      {0x39, place::kCapsLock},   {0x3A, place::kF1},          {0x43, KeyPlace{0x44}},  // F10
      {0x44, place::kF11},        {0x45, place::kF12},         {0x46, place::kPrintScreen},
      {0x47, place::kScrollLock}, {0x48, place::kPause},       {0x49, place::kInsert},
      {0x4D, place::kEnd},        {0x52, place::kUp},          {0x53, place::kNumLock},
      {0x54, place::kKeypadSlash}, {0x55, place::kKeypadStar}, {0x58, place::kKeypadEnter},
      {0x59, place::kKeypad1},    {0x62, place::kKeypad0},     {0x63, place::kKeypadPoint},
      {0x64, place::kBetweenShiftAndZ}, {0x66, std::nullopt},  {0x67, KeyPlace{0x0D}},
      {0x68, std::nullopt},       // F13
      {0xE0, place::kCtrl},       {0xE1, place::kLeftShift},   {0xE2, place::kAlt},
      {0xE4, place::kRightCtrl},  {0xE5, place::kRightShift},  {0xE6, place::kRightAlt},
      {0xE7, place::kRightSystem}, {0x00, std::nullopt},       {0xE8, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::placeOfUsbUsage(c.usage), c.place) << std::hex << c.usage;

  // Each place has one usage, but for the keys the newer keyboards have twice.
  std::set<std::pair<int, int>> seen;
  // These share a place with another usage: 0x31 and 0x32 both give scan 0x2B. They are left out
  // because the second insert of a pair would fail.
  const std::set<int> twice = {0x32, 0x67, 0x85};  // ISO #, keypad =, keypad ,
  for (std::uint16_t usage = 0; usage < 0x100; ++usage) {
    const auto found = pc::placeOfUsbUsage(usage);
    if (!found || twice.contains(usage)) continue;
    // The prefix belongs to the pair, since a scan code alone does not tell the grey cursor keys
    // from the keypad.
    EXPECT_TRUE(seen.insert({found->prefix, found->scan}).second) << "usage " << std::hex << usage;
  }
  // The total catches a usage that lost its place, which the check for doubles alone would let
  // through.
  EXPECT_EQ(seen.size(), 83u + 22u) << "the 83 keys and the newer keyboards' 22";
}

}  // namespace
